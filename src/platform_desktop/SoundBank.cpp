/*
 * Turns WAV bytes into interleaved samples and gathers them in a bank whose sounds share one rate
 * and channel count. FromResources passes each file through DecodeWav and then Add; either one can
 * refuse it, and the reason goes to stderr while the rest still load. A sound left out moves the
 * later ones down, so an index comes from Find, not from the position in the list of names.
 */
#include "platform_desktop/SoundBank.h"

#include <QFile>
#include <cstdio>

namespace plat {

namespace {

// The uint8_t casts keep a byte of 0x80 or more from sign-extending into the higher bits: bytes 44
// AC (hex) give 0xAC44, 44100.
uint32_t Le16(std::string_view b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

std::optional<Pcm> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<Pcm> DecodeWav(std::string_view b, std::string* why) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return Refuse(why, "not a WAVE file");
    Pcm pcm;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = Le32(b, at + 4);
        // The loop condition guarantees at + 8 <= b.size(), so this subtraction cannot wrap,
        // whatever size the chunk claims.
        if (size > b.size() - at - 8) return Refuse(why, "truncated chunk");
        if (id == "fmt ") {
            if (size < 16) return Refuse(why, "short format chunk");
            const uint32_t tag = Le16(b, at + 8), channels = Le16(b, at + 10), rate = Le32(b, at + 12),
                           bits = Le16(b, at + 22);
            if (tag != 1 || bits != 16) return Refuse(why, "not 16-bit PCM");
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
                return Refuse(why, "unplayable rate or channels");
            pcm.channels = int(channels);
            pcm.rate = int(rate);
            haveFormat = true;
        } else if (id == "data") {
            // Until a format chunk is read, pcm.channels is 0 and the division below would be by
            // zero.
            if (!haveFormat) return Refuse(why, "data before format");
            const size_t frames = size / (2 * size_t(pcm.channels));  // a partial last frame is dropped
            pcm.samples.resize(frames * size_t(pcm.channels));
            for (size_t k = 0; k < pcm.samples.size(); ++k) pcm.samples[k] = int16_t(Le16(b, at + 8 + 2 * k));
            if (pcm.samples.empty()) return Refuse(why, "no samples");
            return pcm;
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return Refuse(why, haveFormat ? "no data chunk" : "no format chunk");
}

bool SoundBank::Add(const std::string& name, Pcm pcm, std::string* why) {
    if (pcm.channels < 1 || pcm.Frames() == 0) {
        if (why) *why = "it holds no sound";
        return false;
    }
    // An empty bank takes any format; its first sound then fixes the format for the rest.
    if (!sounds_.empty() && (pcm.rate != Rate() || pcm.channels != Channels())) {
        if (why) *why = "its format differs from the other sounds'";
        return false;
    }
    if (Find(name) != kNone) {
        if (why) *why = "a sound of that name is already there";
        return false;
    }
    sounds_.push_back({name, std::move(pcm)});
    return true;
}

int SoundBank::Find(std::string_view name) const {
    for (size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return int(i);
    return kNone;
}

SoundBank SoundBank::FromResources(const std::string& folder, const std::vector<std::string>& names) {
    SoundBank bank;
    for (const std::string& name : names) {
        const QString path = QString::fromStdString(folder + "/" + name + ".wav");
        QFile file(path);
        std::string why = "cannot be read";
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            std::optional<Pcm> pcm = DecodeWav(std::string_view(bytes.constData(), size_t(bytes.size())), &why);
            // On failure, DecodeWav or Add has replaced the default text in why with its own
            // reason.
            if (pcm && bank.Add(name, std::move(*pcm), &why)) continue;
        }
        std::fprintf(stderr, "prohlizec: sound %s left out: %s\n", qPrintable(path), why.c_str());
    }
    return bank;
}

}  // namespace plat
