// The sound service as the GUI thread and a listener see it, against a private sound server
// (started by measure_audio.sh, whose process id is in PULSE_PID):
//   Audio_Play          what one Play() costs the GUI thread (median over all calls);
//   Audio_PlayStalled   the slowest of 1000 requests while the server is stopped (SIGSTOP),
//                       median over five rounds (a round's maximum is one preemption away from
//                       the truth, a call that waits for the server is slow in every round);
//   Audio_Latency       from Play() to the sound's first sample leaving the null sink, as a
//                       recording of the sink's monitor sees it: the time the recorder got the
//                       block holding that sample (an upper bound: it includes the recording's
//                       own delay); plays in quick succession;
//   Audio_LatencyRested the same for plays after a silence long enough for the player to have
//                       paused its stream.
// Writes the figures as Google Benchmark JSON to the file named by its argument.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform_desktop/PulseSoundPlayer.h"
#include "platform_core/Services.h"
#include "platform_desktop/SoundBank.h"
#include "platform_desktop/DesktopServices.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "measure_audio: %s\n", why.c_str());
    std::exit(1);
}

// Reads the sink's monitor in blocks and notes when each block came.
class Recorder {
public:
    explicit Recorder(int rate) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(rate), 1};
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);
        attr.fragsize = kBlock * 2;
        int error = 0;
        pa_ = pa_simple_new(nullptr, "measure_audio", PA_STREAM_RECORD, "capture.monitor", "monitor", &format, nullptr,
                            &attr, &error);
        if (!pa_) Fail(std::string("cannot record the sink: ") + pa_strerror(error));
        thread_ = std::thread([this] { Run(); });
    }
    ~Recorder() {
        stop_ = true;
        thread_.join();
        pa_simple_free(pa_);
    }

    struct Block {
        size_t end;  // frames recorded once it came
        Clock::time_point at;
    };
    std::vector<int16_t> Samples() {
        std::lock_guard lock(mutex_);
        return samples_;
    }
    std::vector<Block> Blocks() {
        std::lock_guard lock(mutex_);
        return blocks_;
    }

private:
    // 10 ms at 22050 Hz: the sink mixes no further ahead for the recording than it does for
    // the player (which asks for 10 ms), so the recording does not make the sink look faster.
    static constexpr size_t kBlock = 220;

    void Run() {
        int16_t block[kBlock];
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(pa_, block, sizeof block, &error) < 0) Fail("the recording broke off");
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block, block + kBlock);
            blocks_.push_back({samples_.size(), now});
        }
    }

    pa_simple* pa_ = nullptr;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<int16_t> samples_;
    std::vector<Block> blocks_;
    std::thread thread_;
};

void WaitIdle(const plat::PulseSoundPlayer& player) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
    while (!player.Idle())
        if (Clock::now() > limit)
            Fail("the player never finished a sound");
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Every frame where the sound begins, found by its first 32 samples after the leading zeros.
std::vector<size_t> Starts(const std::vector<int16_t>& recording, const plat::Pcm& sound) {
    size_t lead = 0;
    while (lead < sound.samples.size() && sound.samples[lead] == 0) ++lead;
    const size_t key = 32;
    std::vector<size_t> starts;
    for (size_t i = lead; i + key <= recording.size(); ++i)
        if (std::equal(sound.samples.begin() + std::ptrdiff_t(lead), sound.samples.begin() + std::ptrdiff_t(lead + key),
                       recording.begin() + std::ptrdiff_t(i))) {
            starts.push_back(i - lead);
            i += sound.samples.size();
        }
    return starts;
}

}  // namespace

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QCoreApplication app(argc, argv);
    const char* serverPid = std::getenv("PULSE_PID");
    if (argc != 2 || !serverPid) Fail("usage: PULSE_PID=<server> measure_audio RESULT.json");
    const pid_t server = pid_t(std::atoi(serverPid));

    auto* player = dynamic_cast<plat::PulseSoundPlayer*>(&plat::SoundService::Get());
    if (!player) Fail("the sound service is not the server player");
    const plat::SoundBank bank = plat::SoundBank::FromResources(":/sounds", {"CLICK"});
    if (bank.Count() != 1) Fail("no CLICK sound");
    Recorder recorder(bank.Rate());

    // Connected once the first sound has been heard.
    player->Play("CLICK");
    WaitIdle(*player);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (Starts(recorder.Samples(), bank.Sound(0)).empty()) Fail("the first sound was not heard");

    // Latency: plays at moments unrelated to the sink's rendering cycle, first in quick
    // succession, then each after a rest.
    std::mt19937 random(1);
    std::vector<Clock::time_point> played;
    const auto play = [&](int pauseMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs + int(random() % 30)));
        played.push_back(Clock::now());
        player->Play("CLICK");
        WaitIdle(*player);
    };
    for (int i = 0; i < 40; ++i) play(150);
    for (int i = 0; i < 9; ++i) play(1600);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<int16_t> recording = recorder.Samples();
    const std::vector<Recorder::Block> blocks = recorder.Blocks();
    std::vector<size_t> starts = Starts(recording, bank.Sound(0));
    starts.erase(starts.begin());  // the first sound
    if (starts.size() != played.size())
        Fail("heard " + std::to_string(starts.size()) + " of " + std::to_string(played.size()) + " plays");
    std::vector<double> latency, rested;
    for (size_t i = 0; i < starts.size(); ++i) {
        const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const auto& b) { return b.end > starts[i]; });
        (i < 40 ? latency : rested).push_back(Ms(block->at - played[i]));
    }

    // The GUI thread's cost of Play(), with the audio thread at work meanwhile.
    const char* names[] = {"CLICK", "OVER", "PICK", "DROP", "DROPFIX", "APLAUS", "DEAL"};
    std::vector<double> cost;
    for (int i = 0; i < 5000; ++i) {
        const Clock::time_point start = Clock::now();
        player->Play(names[i % 7]);
        cost.push_back(Ms(Clock::now() - start));
        if (i % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player->Stop();
    WaitIdle(*player);

    // With the server stopped, nothing may wait for it.
    kill(server, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<double> stalled;
    for (int round = 0; round < 5; ++round) {
        double slowest = 0;
        for (int i = 0; i < 1000; ++i) {
            const Clock::time_point start = Clock::now();
            switch (i % 3) {
                case 0: player->Play(names[i % 7]); break;
                case 1: player->PlayLooped("DEAL"); break;
                default: player->Stop(); break;
            }
            slowest = std::max(slowest, Ms(Clock::now() - start));
        }
        stalled.push_back(slowest);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(server, SIGCONT);

    FILE* out = std::fopen(argv[1], "w");
    if (!out) Fail(std::string("cannot write ") + argv[1]);
    std::fprintf(out,
                 "{\"benchmarks\": [\n"
                 " {\"name\": \"Audio_Play\", \"real_time\": %.6f, \"time_unit\": \"ms\", \"calls\": %zu},\n"
                 " {\"name\": \"Audio_PlayStalled\", \"real_time\": %.6f, \"time_unit\": \"ms\", \"rounds\": %zu},\n"
                 " {\"name\": \"Audio_Latency\", \"real_time\": %.3f, \"time_unit\": \"ms\", \"plays\": %zu,"
                 " \"min\": %.3f, \"max\": %.3f},\n"
                 " {\"name\": \"Audio_LatencyRested\", \"real_time\": %.3f, \"time_unit\": \"ms\", \"plays\": %zu,"
                 " \"min\": %.3f, \"max\": %.3f}\n]}\n",
                 Median(cost), cost.size(), Median(stalled), stalled.size(), Median(latency), latency.size(),
                 *std::min_element(latency.begin(), latency.end()), *std::max_element(latency.begin(), latency.end()),
                 Median(rested), rested.size(), *std::min_element(rested.begin(), rested.end()),
                 *std::max_element(rested.begin(), rested.end()));
    std::fclose(out);
    std::printf("Play %.4f ms median; stalled server: slowest request %.4f ms (median of %zu rounds); latency %.2f ms "
                "median (%.2f to %.2f), after a rest %.2f ms median (%.2f to %.2f)\n",
                Median(cost), Median(stalled), stalled.size(), Median(latency),
                *std::min_element(latency.begin(), latency.end()), *std::max_element(latency.begin(), latency.end()),
                Median(rested), *std::min_element(rested.begin(), rested.end()),
                *std::max_element(rested.begin(), rested.end()));
    return 0;
}
