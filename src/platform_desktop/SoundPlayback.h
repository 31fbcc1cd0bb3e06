#pragma once
// The rules of sound playback, apart from any audio library: how requests from the GUI thread
// reach the audio thread, and which samples the output gets next.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform_desktop/SoundBank.h"

namespace plat {

struct SoundRequest {
    enum class Kind : uint8_t { None, Play, Loop, Stop };
    Kind kind = Kind::None;
    int sound = SoundBank::kNone;
    uint32_t generation = 0;  // counts every request ever posted

    bool operator==(const SoundRequest&) const = default;
};

// Hands requests from the GUI thread to the audio thread without a lock. Only the newest
// request is kept, composed with the ones the audio thread has not taken yet, so that acting
// on it alone sounds the same as acting on each in turn: a new sound replaces whatever came
// before it, and Stop() after PlayLooped() becomes a single pass of the loop, which is what
// stopping a loop that has not finished its first pass gives (see Playback::Apply).
class SoundRequestSlot {
public:
    void Post(SoundRequest::Kind kind, int sound = SoundBank::kNone);
    // The composed request (None when nothing new came); the slot is left empty.
    SoundRequest Take();
    // The generation of the newest request posted.
    uint32_t Generation() const;

private:
    std::atomic<uint64_t> word_{0};
};

// The sound being played on the audio thread and the position reached in it.
class Playback {
public:
    explicit Playback(const SoundBank& bank) : bank_(bank) {}

    // Applies a taken request. Returns true when what the output still holds must be dropped:
    // a new sound cuts off the old one at once, and so does Stop() a plain sound. A loop is
    // stopped without dropping anything: in its first pass it plays that pass to its end,
    // later it ends with what the output holds (at most the pass written last). So even a
    // loop stopped straight after it started is heard once in full.
    bool Apply(const SoundRequest& request);
    // Writes up to `frames` next frames of the sound; a loop wraps to its start. Returns the
    // frames written, fewer only when the sound has ended.
    size_t Fill(int16_t* out, size_t frames);
    // Forgets the sound (the output it went to is gone); the generation stays.
    void Reset() { sound_ = SoundBank::kNone; }
    // A request dealt with in silence (no output): counted as applied, so the generation
    // never falls behind what has been settled.
    void Drop(const SoundRequest& request) {
        Reset();
        generation_ = request.generation;
    }
    // Frames left until the sound ends or the loop wraps (0 when nothing plays).
    size_t PassLeft() const;
    // More frames are to come.
    bool Playing() const;
    // The generation of the last request applied.
    uint32_t Generation() const { return generation_; }

private:
    const SoundBank& bank_;
    int sound_ = SoundBank::kNone;
    size_t position_ = 0;  // frames handed over from the current pass
    bool looped_ = false;
    bool firstPassDone_ = false;
    uint32_t generation_ = 0;
};

}  // namespace plat
