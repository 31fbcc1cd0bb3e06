// The rules of playback with plain samples: WAV decoding, the hand-over of requests between
// threads, and which samples reach the output. What a player hears from a real server is
// tested in tests/audio.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform_desktop/PulseSoundPlayer.h"
#include "platform_desktop/SoundBank.h"
#include "platform_desktop/SoundPlayback.h"

using namespace plat;

namespace {

// Writes the low byte first, as WAV files store numbers: Le(22050, 2) gives the bytes 22 56 in
// hex.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
}

// The size counts the body alone. An odd body is followed by one zero byte that the size leaves
// out, so "abc" is announced as 3 bytes but the chunk takes 12.
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le(uint32_t(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string Format(int tag, int channels, int rate, int bits) {
    // Bytes in one frame, that is one sample for every channel: 2 * 16 / 8 = 4 for 16-bit stereo,
    // which at 44100 Hz makes 176400 bytes a second.
    const int block = channels * bits / 8;
    return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2));
}

std::string Samples(std::initializer_list<int16_t> values) {
    std::string s;
    // Through uint16_t, -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t v : values) s += Le(uint16_t(v), 2);
    return s;
}

// The RIFF size covers "WAVE" and the chunks, but not the eight bytes of the tag and the size
// itself.
std::string Wave(const std::string& chunks) { return "RIFF" + Le(uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks; }

TEST(DecodeWav, ReadsSixteenBitPcmAndRefusesEverythingElse) {
    const std::string mono = Format(1, 1, 22050, 16), data = Chunk("data", Samples({0, 1, -2, 32767, -32768}));
    struct Case {
        const char* what;
        std::string file;
        std::vector<int16_t> samples;  // empty: refused
        int channels = 1;
    };
    // The same ten data bytes serve most cases. Read as stereo they hold two whole frames of four
    // bytes, and the last two bytes are dropped. The file cut short keeps 12 + 24 + 8 + 4 = 48
    // bytes, so only four of the ten announced data bytes are present, and it is refused rather
    // than shortened.
    const Case cases[] = {
        {"mono", Wave(mono + data), {0, 1, -2, 32767, -32768}},
        {"an odd chunk before the data", Wave(mono + Chunk("LIST", "abc") + data), {0, 1, -2, 32767, -32768}},
        {"stereo, a partial last frame dropped", Wave(Format(1, 2, 44100, 16) + data), {0, 1, -2, 32767}, 2},
        {"not RIFF", "RIFX" + Wave(mono + data).substr(4), {}},
        {"8-bit", Wave(Format(1, 1, 22050, 8) + data), {}},
        {"floating point", Wave(Format(3, 1, 22050, 16) + data), {}},
        {"data before format", Wave(data + mono), {}},
        {"no data", Wave(mono), {}},
        {"empty data", Wave(mono + Chunk("data", "")), {}},
        {"data cut short", Wave(mono + data).substr(0, 12 + mono.size() + 8 + 4), {}},
        {"header only", "RIFF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::optional<Pcm> pcm = DecodeWav(c.file, &why);
        if (c.samples.empty()) {
            EXPECT_FALSE(pcm.has_value());
            // A refusal has to come with a reason, whatever the defect.
            EXPECT_FALSE(why.empty());
            continue;
        }
        ASSERT_TRUE(pcm.has_value()) << why;
        EXPECT_EQ(pcm->samples, c.samples);
        EXPECT_EQ(pcm->channels, c.channels);
    }
}

Pcm Mono(std::vector<int16_t> samples, int rate = 8000) { return {rate, 1, std::move(samples)}; }

// The first sound accepted sets the rate and channel count for the rest. Refused sounds take no
// index, so E gets 1 although three sounds were turned down and one name was repeated before it.
TEST(SoundBank, HoldsSoundsOfOneFormatUnderUniqueNames) {
    SoundBank bank;
    EXPECT_TRUE(bank.Add("A", Mono({1, 2})));
    EXPECT_FALSE(bank.Add("B", Mono({1}, 44100)));            // another rate
    EXPECT_FALSE(bank.Add("C", Pcm{8000, 2, {1, 2}}));         // another channel count
    EXPECT_FALSE(bank.Add("A", Mono({3})));                   // the name is taken
    EXPECT_FALSE(bank.Add("D", Mono({})));                    // nothing to play
    EXPECT_TRUE(bank.Add("E", Mono({5})));
    EXPECT_EQ(bank.Find("A"), 0);
    EXPECT_EQ(bank.Find("E"), 1);
    EXPECT_EQ(bank.Find("B"), SoundBank::kNone);
    EXPECT_EQ(bank.Rate(), 8000);
}

// Three short sounds whose samples tell them apart: A = 11..15, B = 21..24, C = 31..33.
SoundBank Bank() {
    SoundBank bank;
    bank.Add("A", Mono({11, 12, 13, 14, 15}));
    bank.Add("B", Mono({21, 22, 23, 24}));
    bank.Add("C", Mono({31, 32, 33}));
    return bank;
}
// The indices follow the order in which Bank() adds the sounds.
constexpr int A = 0, B = 1, C = 2;

// The sounds are mono, so a frame is one sample. The buffer is trimmed to what Fill reports, which
// makes silence an empty vector and an early end a short one.
std::vector<int16_t> Fill(Playback& p, size_t frames) {
    std::vector<int16_t> out(frames);
    out.resize(p.Fill(out.data(), frames));
    return out;
}

using Kind = SoundRequest::Kind;

// Each step applies a request, pulls some frames and compares what was heard and what is left. A
// stop cuts a plain sound at once, but a loop still in its first pass plays that pass out, and a
// loop past it ends without counting as a cut.
TEST(Playback, NewSoundsCutAndLoopsStoppedEarlyFinishTheirFirstPass) {
    const SoundBank bank = Bank();
    struct Step {
        Kind kind;
        int sound;
        bool cut;                     // what Apply answers
        size_t fill;                  // frames asked for next
        std::vector<int16_t> heard;  // what they are
        size_t left;                  // then left in the sound or the loop's pass
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a sound plays once to its end",
         {{Kind::Play, A, true, 3, {11, 12, 13}, 2}, {Kind::None, 0, false, 9, {14, 15}, 0}}},
        {"a new sound cuts the old one off",
         {{Kind::Play, A, true, 2, {11, 12}, 3}, {Kind::Play, C, true, 9, {31, 32, 33}, 0}}},
        {"a loop wraps", {{Kind::Loop, B, true, 10, {21, 22, 23, 24, 21, 22, 23, 24, 21, 22}, 2}}},
        {"a loop at the end of a pass has a whole pass left", {{Kind::Loop, B, true, 4, {21, 22, 23, 24}, 4}}},
        {"stopped in its first pass, a loop plays that pass out",
         {{Kind::Loop, B, true, 1, {21}, 3}, {Kind::Stop, 0, false, 9, {22, 23, 24}, 0}}},
        {"stopped right at the end of its first pass, a loop ends there",
         {{Kind::Loop, B, true, 4, {21, 22, 23, 24}, 4}, {Kind::Stop, 0, false, 9, {}, 0}}},
        {"stopped after its first pass, a loop ends with what was handed over",
         {{Kind::Loop, B, true, 5, {21, 22, 23, 24, 21}, 3}, {Kind::Stop, 0, false, 9, {}, 0}}},
        {"stop cuts a plain sound", {{Kind::Play, A, true, 1, {11}, 4}, {Kind::Stop, 0, true, 9, {}, 0}}},
        {"an unknown sound is silence", {{Kind::Play, A, true, 1, {11}, 4}, {Kind::Play, 7, true, 9, {}, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Playback p(bank);
        uint32_t generation = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(p.Apply({s.kind, s.sound, ++generation}), s.cut);
            EXPECT_EQ(Fill(p, s.fill), s.heard);
            // Ten frames of the four-frame loop B are two passes and two frames, which leaves 2.
            // At the exact end of a pass a loop reports 4, not 0.
            EXPECT_EQ(p.PassLeft(), s.left);
        }
        // The last fill of every case drains a plain or stopped sound, so only a loop can still be
        // playing.
        EXPECT_EQ(p.Playing(), c.steps.back().kind == Kind::Loop);
    }
}

// The slot keeps one request; taking it after any run of requests must sound exactly as
// taking each in turn: the same samples, and a cut whenever one of them cut.
TEST(SoundRequestSlot, TheComposedRequestSoundsLikeEveryRequestInTurn) {
    const SoundBank bank = Bank();
    const std::vector<std::pair<Kind, int>> moves = {
        {Kind::Play, A}, {Kind::Play, C}, {Kind::Loop, B}, {Kind::Stop, SoundBank::kNone}};
    // Tries every run of one to four moves, 4 + 16 + 64 + 256 = 340 in all. The run is passed by
    // value, so deeper calls extend their own copy.
    std::function<void(std::vector<std::pair<Kind, int>>)> check = [&](std::vector<std::pair<Kind, int>> run) {
        if (run.size() == 4) return;
        for (const auto& move : moves) {
            run.push_back(move);
            // Before the run, A is playing, one frame in.
            Playback inTurn(bank), composed(bank);
            for (Playback* p : {&inTurn, &composed}) {
                p->Apply({Kind::Play, A, 1});
                Fill(*p, 1);
            }
            // Both slots get the same posts; the first is emptied after each one, the second only
            // at the end, so it has to merge them.
            SoundRequestSlot one, all;
            one.Post(Kind::Play, A);
            all.Post(Kind::Play, A);
            // Both playbacks already have this first request applied, so it is taken out here and
            // does not become part of the merged one.
            one.Take();
            all.Take();
            bool cutInTurn = false;
            for (const auto& [kind, sound] : run) {
                one.Post(kind, sound);
                // The |= operator does not short-circuit, so every request is applied even after
                // one of them has cut.
                cutInTurn |= inTurn.Apply(one.Take());
                all.Post(kind, sound);
            }
            const SoundRequest taken = all.Take();
            // The generation counts posts, not takes: the initial Play plus each move of the run,
            // however many were merged.
            EXPECT_EQ(taken.generation, run.size() + 1);
            EXPECT_EQ(composed.Apply(taken), cutInTurn);
            // Twelve frames outlast the longest sound and cover three passes of the loop, so a
            // wrong position or a loop that failed to end would show.
            EXPECT_EQ(Fill(composed, 12), Fill(inTurn, 12));
            EXPECT_EQ(all.Take().kind, Kind::None);  // taken once
            check(run);
            // Takes the move off again, so that the next one replaces it instead of being added
            // behind it.
            run.pop_back();
        }
    };
    check({});
}

// Without a server every request is dropped at once: the player settles, and nothing waits.
TEST(PulseSoundPlayer, WithoutAServerDropsRequestsAndSettles) {
    // Set before the player is built and overriding the environment, so that a sound server
    // running on the machine is not reached.
    setenv("PULSE_SERVER", "unix:/nonexistent/prohlizec-test/native", 1);
    PulseSoundPlayer player{Bank()};
    EXPECT_TRUE(player.Idle());
    for (int i = 0; i < 1000; ++i) {
        player.PlayLooped("B");
        player.Play("A");
    }
    player.Stop();
    player.Play("NO_SUCH_SOUND");
    // The deadline turns a player that never settles into a failed check instead of a test that
    // hangs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!player.Idle() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(player.Idle());

    PulseSoundPlayer silent{SoundBank()};  // no sounds: no thread, and idle throughout
    silent.Play("A");
    EXPECT_TRUE(silent.Idle());
}

}  // namespace
