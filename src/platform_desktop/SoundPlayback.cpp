/*
 * Carries the newest sound request between threads in one atomic word and turns it into samples
 * for the output. Post merges a request into the pending one, Take empties the slot, Apply sets
 * the playback state and Fill copies frames from there. The generation survives Take, so it keeps
 * counting across an emptied slot.
 */
#include "platform_desktop/SoundPlayback.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// One 64-bit word: generation (32 bits), kind (8), sound index + 1 (24).
uint64_t Pack(const SoundRequest& r) {
    // Adding 1 packs kNone as 0, so an all-zero word is the empty slot. Play of sound 2 in
    // generation 5 packs as 5 << 32 | 1 << 24 | 3.
    return uint64_t(r.generation) << 32 | uint64_t(r.kind) << 24 | uint64_t(uint32_t(r.sound + 1) & 0xffffff);
}

SoundRequest Unpack(uint64_t w) {
    return {SoundRequest::Kind((w >> 24) & 0xff), int(w & 0xffffff) - 1, uint32_t(w >> 32)};
}

SoundRequest Compose(const SoundRequest& pending, SoundRequest::Kind kind, int sound) {
    SoundRequest next{kind, sound, pending.generation + 1};
    if (kind == SoundRequest::Kind::Stop) {
        next.sound = SoundBank::kNone;
        // Loop 4 followed by Stop, both untaken, becomes Play 4; a pending Play is simply replaced
        // by the Stop.
        if (pending.kind == SoundRequest::Kind::Loop) next = {SoundRequest::Kind::Play, pending.sound, next.generation};
    }
    return next;
}

}  // namespace

void SoundRequestSlot::Post(SoundRequest::Kind kind, int sound) {
    uint64_t old = word_.load(std::memory_order_relaxed);
    // A failed exchange reloads old, so the request is composed again with whatever the slot holds
    // by then.
    while (!word_.compare_exchange_weak(old, Pack(Compose(Unpack(old), kind, sound)), std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
}

SoundRequest SoundRequestSlot::Take() {
    uint64_t old = word_.load(std::memory_order_acquire);
    for (;;) {
        const SoundRequest taken = Unpack(old);
        if (taken.kind == SoundRequest::Kind::None) return taken;
        if (word_.compare_exchange_weak(old, Pack({SoundRequest::Kind::None, SoundBank::kNone, taken.generation}),
                                        std::memory_order_acquire, std::memory_order_acquire))
            return taken;
    }
}

uint32_t SoundRequestSlot::Generation() const { return Unpack(word_.load(std::memory_order_acquire)).generation; }

bool Playback::Apply(const SoundRequest& request) {
    using Kind = SoundRequest::Kind;
    if (request.kind == Kind::None) return false;
    generation_ = request.generation;
    if (request.kind == Kind::Stop) {
        // For a 100-frame loop stopped at position 60, the first pass still plays its last 40
        // frames, while a later pass ends here.
        if (sound_ != SoundBank::kNone && looped_) {
            // Nothing handed over is dropped, so the first pass is heard whole in either case.
            if (firstPassDone_ || position_ == bank_.Sound(sound_).Frames()) sound_ = SoundBank::kNone;
            looped_ = false;
            return false;
        }
        sound_ = SoundBank::kNone;
        return true;
    }
    // An unknown index leaves silence but still cuts off the old sound.
    const bool known = request.sound >= 0 && request.sound < bank_.Count();
    sound_ = known ? request.sound : SoundBank::kNone;
    position_ = 0;
    looped_ = request.kind == Kind::Loop;
    firstPassDone_ = false;
    return true;
}

size_t Playback::Fill(int16_t* out, size_t frames) {
    if (sound_ == SoundBank::kNone) return 0;
    const Pcm& pcm = bank_.Sound(sound_);
    const size_t channels = size_t(pcm.channels), length = pcm.Frames();
    size_t written = 0;
    // Without this, a loop of no frames would never leave the while below.
    if (length == 0) return 0;
    while (written < frames) {
        // Wrapping waits until more frames are wanted, so position_ can rest at length between
        // calls; Apply and PassLeft allow for that.
        if (position_ == length) {
            if (!looped_) break;
            position_ = 0;
            firstPassDone_ = true;
        }
        const size_t n = std::min(frames - written, length - position_);
        std::memcpy(out + written * channels, pcm.samples.data() + position_ * channels, n * channels * sizeof(int16_t));
        written += n;
        position_ += n;
    }
    return written;
}

size_t Playback::PassLeft() const {
    if (sound_ == SoundBank::kNone) return 0;
    const size_t length = bank_.Sound(sound_).Frames();
    if (position_ < length) return length - position_;
    return looped_ ? length : 0;
}

bool Playback::Playing() const {
    return sound_ != SoundBank::kNone && (looped_ || position_ < bank_.Sound(sound_).Frames());
}

}  // namespace plat
