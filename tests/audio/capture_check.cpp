// Finds the program's sounds in a recording of the sound server's output, by content alone.
//
//   capture_check CAPTURE.raw SOUND.wav... [--from FRAME]
//
// CAPTURE.raw holds raw 16-bit little-endian mono samples in the sounds' own format (the null
// sink plays them through unchanged, so each sound appears sample for sample). Prints one line
// per play found, in the order heard:
//
//   NAME start=FRAME end=FRAME passes=N first=FRACTION best=FRACTION head=FRAME breaks=N
//
// start and end are capture frames; passes counts the passes of the file begun (a loop plays
// several, back to back); first and best are the share of the file's samples heard in the
// first pass and in the fullest one; head is the first file frame heard (0 when the play
// starts at its first sample). A play is matched in pieces, in file order: where the
// server ran dry in the middle of a sound, the rest still counts, and breaks counts the
// places where the recording does not run on with the file (silence put in, samples lost).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Samples = std::vector<int16_t>;

struct Sound {
    std::string name;
    Samples samples;
};

// Windows this long, loud enough to be told apart, are the search keys.
constexpr size_t kKey = 16;
constexpr int kDistinct = 32;
// A piece matched this close to the file's start begins a play (or a loop's next pass).
constexpr size_t kHead = 64;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "capture_check: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

Samples ToSamples(const char* p, size_t bytes) {
    Samples s(bytes / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint8_t(p[2 * i]) | uint8_t(p[2 * i + 1]) << 8);
    return s;
}

// Mono 16-bit PCM only: that is what the program's sounds are.
Sound ReadWav(const std::string& path) {
    const std::string b = ReadFile(path);
    auto u32 = [&b](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = u32(at + 4);
        if (b.compare(at, 4, "fmt ") == 0 && (b[at + 10] != 1 || b[at + 22] != 16)) break;
        if (b.compare(at, 4, "data") == 0 && at + 8 + size <= b.size())
            return {name, ToSamples(b.data() + at + 8, size)};
        at += 8 + size + (size & 1);
    }
    std::fprintf(stderr, "capture_check: %s is not mono 16-bit PCM\n", path.c_str());
    std::exit(2);
}

uint64_t Hash(const int16_t* p) {
    uint64_t h = 1469598103934665603ull;
    for (size_t k = 0; k < kKey; ++k) h = (h ^ uint16_t(p[k])) * 1099511628211ull;
    return h;
}

bool Distinct(const int16_t* p) {
    for (size_t k = 0; k < kKey; ++k)
        if (std::abs(int(p[k])) >= kDistinct) return true;
    return false;
}

// A stretch of the capture equal to a stretch of one file.
struct Piece {
    int sound;
    size_t at, from, length;  // capture frame, file frame, frames
    size_t shared = 0;        // frames before `at` that match the file too but went to the piece before
};

struct Play {
    int sound;
    size_t start, end;
    std::vector<std::vector<bool>> passes;  // the file frames heard, per pass
    size_t head;                            // the first file frame heard
    int breaks = 0;
};

std::vector<Piece> FindPieces(const Samples& capture, const std::vector<Sound>& sounds, size_t from) {
    std::unordered_multimap<uint64_t, std::pair<int, size_t>> index;
    for (size_t s = 0; s < sounds.size(); ++s) {
        const Samples& w = sounds[s].samples;
        for (size_t j = 0; j + kKey <= w.size(); ++j)
            if (Distinct(&w[j])) index.emplace(Hash(&w[j]), std::make_pair(int(s), j));
    }
    std::vector<Piece> pieces;
    size_t claimed = from;  // the capture before this belongs to earlier pieces
    for (size_t i = from; i + kKey <= capture.size();) {
        if (!Distinct(&capture[i])) {
            ++i;
            continue;
        }
        Piece best{-1, 0, 0, 0};
        const auto [first, last] = index.equal_range(Hash(&capture[i]));
        for (auto it = first; it != last; ++it) {
            const Samples& w = sounds[size_t(it->second.first)].samples;
            const size_t j = it->second.second;
            size_t ahead = 0;
            while (i + ahead < capture.size() && j + ahead < w.size() && capture[i + ahead] == w[j + ahead]) ++ahead;
            if (ahead < kKey) continue;  // a hash collision
            size_t back = 0;
            while (i - back > claimed && j > back && capture[i - back - 1] == w[j - back - 1]) ++back;
            if (back + ahead > best.length) best = {it->second.first, i - back, j - back, back + ahead};
        }
        if (best.sound < 0) {
            ++i;
            continue;
        }
        const Samples& w = sounds[size_t(best.sound)].samples;
        while (best.shared < best.from && best.shared < best.at &&
               capture[best.at - best.shared - 1] == w[best.from - best.shared - 1])
            ++best.shared;
        pieces.push_back(best);
        claimed = i = best.at + best.length;
    }
    return pieces;
}

std::vector<Play> Assemble(const std::vector<Piece>& pieces, const std::vector<Sound>& sounds) {
    std::vector<Play> plays;
    const Piece* previous = nullptr;
    for (const Piece& p : pieces) {
        const size_t length = sounds[size_t(p.sound)].samples.size();
        Play* open = plays.empty() || plays.back().sound != p.sound ? nullptr : &plays.back();
        const bool head = p.from < kHead;
        // A loop's next pass follows its previous pass's last sample with no gap.
        const bool nextPass = open && head && previous->from + previous->length == length &&
                              previous->at + previous->length == p.at;
        if (!open || (head && !nextPass)) {
            // A sample the sound shares with the end of the one it cut off (silence, mostly) is
            // heard all the same.
            plays.push_back({p.sound, p.at, p.at, {}, p.from - std::min(p.from, p.shared)});
            open = &plays.back();
        } else if (!nextPass && p.at - previous->at != p.from - previous->from) {
            ++open->breaks;
        }
        if (open->passes.empty() || nextPass) open->passes.emplace_back(length, false);
        std::fill_n(open->passes.back().begin() + std::ptrdiff_t(p.from), p.length, true);
        open->end = p.at + p.length;
        previous = &p;
    }
    return plays;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capturePath;
    std::vector<Sound> sounds;
    size_t from = 0;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--from" && a + 1 < argc)
            from = size_t(std::strtoull(argv[++a], nullptr, 10));
        else if (capturePath.empty())
            capturePath = arg;
        else
            sounds.push_back(ReadWav(arg));
    }
    if (capturePath.empty() || sounds.empty()) {
        std::fprintf(stderr, "usage: capture_check CAPTURE.raw SOUND.wav... [--from FRAME]\n");
        return 2;
    }
    const std::string raw = ReadFile(capturePath);
    const Samples capture = ToSamples(raw.data(), raw.size());
    for (const Play& play : Assemble(FindPieces(capture, sounds, std::min(from, capture.size())), sounds)) {
        std::vector<double> heard;
        for (const auto& pass : play.passes)
            heard.push_back(double(std::count(pass.begin(), pass.end(), true)) / double(pass.size()));
        std::printf("%s start=%zu end=%zu passes=%zu first=%.3f best=%.3f head=%zu breaks=%d\n",
                    sounds[size_t(play.sound)].name.c_str(), play.start, play.end, play.passes.size(), heard.front(),
                    *std::max_element(heard.begin(), heard.end()), play.head, play.breaks);
    }
    return 0;
}
