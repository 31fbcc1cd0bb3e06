#pragma once
// The program's sounds, decoded once into plain samples that an audio thread can read
// without locks: nothing in a bank changes after it is built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// 16-bit PCM, channels interleaved.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Decodes a RIFF/WAVE file holding 16-bit little-endian PCM. Anything else (another encoding,
// a truncated chunk, no data) gives nothing, with the reason in *why.
std::optional<Pcm> DecodeWav(std::string_view bytes, std::string* why = nullptr);

class SoundBank {
public:
    static constexpr int kNone = -1;

    // Adds a sound under its name. Every sound of a bank shares the first one's rate and
    // channels, since one output stream plays them all; a sound in another format is refused.
    bool Add(const std::string& name, Pcm pcm, std::string* why = nullptr);

    // The sound's index, or kNone.
    int Find(std::string_view name) const;
    const Pcm& Sound(int index) const { return sounds_[size_t(index)].pcm; }
    int Count() const { return int(sounds_.size()); }
    int Rate() const { return sounds_.empty() ? 0 : sounds_.front().pcm.rate; }
    int Channels() const { return sounds_.empty() ? 0 : sounds_.front().pcm.channels; }

    // The named WAV files under a Qt resource folder (":/sounds/NAME.wav"); a missing or
    // undecodable one is left out and reported on stderr.
    static SoundBank FromResources(const std::string& folder, const std::vector<std::string>& names);

private:
    struct Entry {
        std::string name;
        Pcm pcm;
    };
    std::vector<Entry> sounds_;
};

}  // namespace plat
