#include "platform_desktop/PulseSoundPlayer.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "platform_desktop/SoundPlayback.h"

namespace plat {

namespace {

// The latency asked of the server: how far ahead of the speaker it mixes. A server that can't
// take back what it has mixed starts a new sound that much later. Samples are not fed at
// this pace: each sound is written whole at once (a loop a pass at a time), so an audio thread
// held up on a busy machine can't leave the server without samples in the middle of a sound.
constexpr pa_usec_t kLatencyUsec = 40 * PA_USEC_PER_MSEC;
// Reconnection attempts while there is no server: the first soon, then each one twice as late.
constexpr pa_usec_t kFirstRetryUsec = 500 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kLastRetryUsec = 8 * PA_USEC_PER_SEC;
// Silent this long, the stream is paused (corked), so the server may let the device sleep; the
// wait also outlasts what the server still holds after reporting a sound played out.
constexpr pa_usec_t kRestUsec = 1 * PA_USEC_PER_SEC;

timeval In(pa_usec_t usec) {
    timeval at;
    pa_timeval_add(pa_gettimeofday(&at), usec);
    return at;
}

}  // namespace

// Everything below the public methods runs on the audio thread, inside libpulse's main loop:
// there is no lock, since the GUI thread touches only the request slot, `settled_` and the
// wake-up counter.
class PulseSoundPlayer::Engine {
public:
    explicit Engine(SoundBank bank) : bank_(std::move(bank)) {
        if (bank_.Count() == 0) return;  // nothing to play: no thread
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ < 0) return;
        spec_ = {PA_SAMPLE_S16LE, uint32_t(bank_.Rate()), uint8_t(bank_.Channels())};
        thread_ = std::thread([this] { Run(); });
    }

    ~Engine() {
        if (thread_.joinable()) {
            quit_.store(true);
            Wake();
            thread_.join();
        }
        if (wakeFd_ >= 0) close(wakeFd_);
    }

    void Post(SoundRequest::Kind kind, const std::string& name = {}) {
        if (!thread_.joinable()) return;
        int sound = SoundBank::kNone;
        if (kind != SoundRequest::Kind::Stop && (sound = bank_.Find(name)) == SoundBank::kNone) return;
        requests_.Post(kind, sound);
        Wake();
    }

    bool Idle() const { return settled_.load(std::memory_order_acquire) == requests_.Generation(); }

private:
    enum class Link { Down, Connecting, Ready };

    // Never blocks: the counter is non-blocking and far from overflowing.
    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
    }

    void Run() {
        pthread_setname_np(pthread_self(), "audio");
        loop_ = pa_mainloop_new();
        if (!loop_) return;
        api_ = pa_mainloop_get_api(loop_);
        wakeEvent_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &Engine::OnWake, this);
        Connect();
        pa_mainloop_run(loop_, nullptr);
        Disconnect();
        if (retry_) api_->time_free(retry_);
        if (rest_) api_->time_free(rest_);
        api_->io_free(wakeEvent_);
        pa_mainloop_free(loop_);
    }

    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
        uint64_t count;
        [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
        auto* e = static_cast<Engine*>(self);
        if (e->quit_.load()) {
            pa_mainloop_quit(e->loop_, 0);
            return;
        }
        e->TakeRequest();
    }

    void TakeRequest() {
        if (link_ == Link::Connecting) return;  // it waits for the stream, or for the failure
        const SoundRequest request = requests_.Take();
        if (request.kind == SoundRequest::Kind::None) return;
        if (link_ != Link::Ready) {  // no server: silence
            playback_.Drop(request);
            settled_.store(request.generation, std::memory_order_release);
            return;
        }
        if (playback_.Apply(request)) Cut();
        Feed();
    }

    // Drops what the server holds of the old sound and sends the new one right behind, placed
    // where the server reads next: after a sound has run out the server reads on past what
    // was written, so data appended there would lose its head. Until the server confirms the
    // flush, nothing more is written; later cuts wait for that answer, so a stalled server is
    // sent no more than one flush and one sound.
    void Cut() {
        if (!playback_.Playing()) Settle(playback_.Generation());
        if (cutPending_) {
            recut_ = true;
            return;
        }
        pa_operation* op = pa_stream_flush(stream_, &Engine::OnFlushed, this);
        if (!op) return Lost();
        pa_operation_unref(op);
        cutPending_ = true;
        if (!playback_.Playing()) return;
        if (corked_) Cork(false);
        Write(PA_SEEK_RELATIVE_ON_READ);
    }

    // Writes the rest of the sound, or of a loop's pass, however little the server asked
    // for; the first block is placed by `seek`, the others follow it.
    void Write(pa_seek_mode_t seek) {
        const size_t frameBytes = pa_frame_size(&spec_);
        size_t frames = playback_.PassLeft();
        while (frames > 0) {
            void* data = nullptr;
            size_t bytes = frames * frameBytes;  // libpulse may hand out less
            if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data) return;
            if (bytes < frameBytes) return pa_stream_cancel_write(stream_), void();
            const size_t filled = playback_.Fill(static_cast<int16_t*>(data), std::min(bytes / frameBytes, frames));
            if (pa_stream_write(stream_, data, filled * frameBytes, nullptr, 0, seek) < 0) return;
            seek = PA_SEEK_RELATIVE;
            frames -= filled;
        }
    }

    static void OnFlushed(pa_stream*, int, void* self) {
        auto* e = static_cast<Engine*>(self);
        e->cutPending_ = false;
        if (std::exchange(e->recut_, false))
            e->Cut();
        else
            e->Feed();
    }

    static void OnWritable(pa_stream*, size_t, void* self) { static_cast<Engine*>(self)->Feed(); }

    // When the server asks for more, a loop gets its next pass; once the last sample is
    // written, asks to hear when it has been played.
    void Feed() {
        if (link_ != Link::Ready || cutPending_) return;
        const size_t room = pa_stream_writable_size(stream_);
        if (room > 0 && room != size_t(-1)) Write(PA_SEEK_RELATIVE);
        if (!playback_.Playing()) Drain();
    }

    // The server answers a drain once it has played everything written, short sounds
    // included (a drain starts playback that is still waiting for more data). One at a time:
    // a newer one would replace the server's record of the older.
    void Drain() {
        if (drainInFlight_ || settled_.load(std::memory_order_relaxed) == playback_.Generation()) return;
        pa_operation* op = pa_stream_drain(stream_, &Engine::OnDrained, this);
        if (!op) return Lost();
        pa_operation_unref(op);
        drainInFlight_ = true;
        drainTag_ = playback_.Generation();
    }

    // A drain that failed (the server stalled past libpulse's time limit) settles all the
    // same: asking again could only repeat the answer.
    static void OnDrained(pa_stream*, int, void* self) {
        auto* e = static_cast<Engine*>(self);
        e->drainInFlight_ = false;
        if (e->cutPending_ || e->playback_.Playing()) return;  // the sound changed: Feed drains again
        if (e->drainTag_ == e->playback_.Generation())
            e->Settle(e->drainTag_);
        else
            e->Drain();
    }

    // Everything up to this generation has been heard or dropped; if nothing follows, the
    // stream rests.
    void Settle(uint32_t generation) {
        settled_.store(generation, std::memory_order_release);
        const timeval at = In(kRestUsec);
        if (rest_)
            api_->time_restart(rest_, &at);
        else
            rest_ = api_->time_new(api_, &at, &Engine::OnRest, this);
    }

    static void OnRest(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* e = static_cast<Engine*>(self);
        const bool silent = e->link_ == Link::Ready && !e->cutPending_ && !e->drainInFlight_ &&
                            !e->playback_.Playing() && e->settled_.load() == e->playback_.Generation();
        if (silent && !e->corked_) e->Cork(true);
    }

    void Cork(bool pause) {
        if (pa_operation* op = pa_stream_cork(stream_, pause ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
        corked_ = pause;
    }

    void Connect() {
        link_ = Link::Connecting;
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Prohlížeč");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "prohlizec");
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        context_ = pa_context_new_with_proplist(api_, nullptr, props);
        pa_proplist_free(props);
        if (!context_) return Lost();
        pa_context_set_state_callback(context_, &Engine::OnContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Lost();
    }

    static void OnContextState(pa_context* c, void* self) {
        auto* e = static_cast<Engine*>(self);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY: return e->OpenStream();
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED: return e->Lost();
            default: return;
        }
    }

    void OpenStream() {
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec_.channels, PA_CHANNEL_MAP_DEFAULT);
        stream_ = pa_stream_new(context_, "Zvuky", &spec_, &map);
        if (!stream_) return Lost();
        pa_stream_set_state_callback(stream_, &Engine::OnStreamState, this);
        pa_stream_set_write_callback(stream_, &Engine::OnWritable, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(kLatencyUsec, &spec_));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            Lost();
    }

    static void OnStreamState(pa_stream* s, void* self) {
        auto* e = static_cast<Engine*>(self);
        switch (pa_stream_get_state(s)) {
            case PA_STREAM_READY:
                e->link_ = Link::Ready;
                e->retryDelay_ = kFirstRetryUsec;
                return e->TakeRequest();
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED: return e->Lost();
            default: return;
        }
    }

    // The server is gone (or never came): forget the stream, drop what was asked for, and
    // try again later.
    void Lost() {
        if (link_ == Link::Down) return;
        link_ = Link::Down;
        Disconnect();
        playback_.Reset();
        settled_.store(playback_.Generation(), std::memory_order_release);
        TakeRequest();
        const timeval at = In(retryDelay_);
        if (retry_)
            api_->time_restart(retry_, &at);
        else
            retry_ = api_->time_new(api_, &at, &Engine::OnRetry, this);
        retryDelay_ = std::min(retryDelay_ * 2, kLastRetryUsec);
    }

    static void OnRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        static_cast<Engine*>(self)->Connect();
    }

    // Callbacks are detached first; operations still in flight are cancelled with their stream.
    void Disconnect() {
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        cutPending_ = recut_ = drainInFlight_ = corked_ = false;
    }

    const SoundBank bank_;
    SoundRequestSlot requests_;
    std::atomic<uint32_t> settled_{0};  // the newest request generation fully dealt with
    std::atomic<bool> quit_{false};
    int wakeFd_ = -1;
    pa_sample_spec spec_{};

    // Audio thread only.
    pa_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wakeEvent_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* rest_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    Link link_ = Link::Down;
    Playback playback_{bank_};
    bool cutPending_ = false;
    bool recut_ = false;  // a cut came while the last one was unanswered
    bool drainInFlight_ = false;
    bool corked_ = false;
    uint32_t drainTag_ = 0;
    pa_usec_t retryDelay_ = kFirstRetryUsec;

    std::thread thread_;  // last: it starts once everything above is set
};

PulseSoundPlayer::PulseSoundPlayer(SoundBank bank) : engine_(std::make_unique<Engine>(std::move(bank))) {}
PulseSoundPlayer::~PulseSoundPlayer() = default;

void PulseSoundPlayer::Play(const std::string& name) { engine_->Post(SoundRequest::Kind::Play, name); }
void PulseSoundPlayer::PlayLooped(const std::string& name) { engine_->Post(SoundRequest::Kind::Loop, name); }
void PulseSoundPlayer::Stop() { engine_->Post(SoundRequest::Kind::Stop); }
bool PulseSoundPlayer::Idle() const { return engine_->Idle(); }

}  // namespace plat
