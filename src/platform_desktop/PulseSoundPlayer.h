#pragma once
// Sounds through the desktop's sound server (PulseAudio, or PipeWire through its PulseAudio
// service): one output stream, opened once and kept, fed by an audio thread of its own.
// libpulse's asynchronous API is used from that thread's own main loop, so no call ever waits
// for the server, and the GUI thread shares nothing with it but a lock-free request slot.
#include <memory>
#include <string>

#include "platform_core/Services.h"
#include "platform_desktop/SoundBank.h"

namespace plat {

class PulseSoundPlayer : public SoundService {
public:
    // Starts the audio thread. It connects to the server and keeps trying, less often each
    // time, while there is none; a server lost or stalled meanwhile only makes it silent.
    explicit PulseSoundPlayer(SoundBank bank);
    ~PulseSoundPlayer() override;
    PulseSoundPlayer(const PulseSoundPlayer&) = delete;
    PulseSoundPlayer& operator=(const PulseSoundPlayer&) = delete;

    // These hand the request to the audio thread and return at once; they never wait for the
    // audio thread or the server. An unknown name is ignored. Stop() cuts a sound off; a loop
    // ends at the end of a pass, so never before its first pass has been heard whole.
    void Play(const std::string& name) override;
    void PlayLooped(const std::string& name) override;
    void Stop() override;

    // Everything asked for so far has been heard to its end, cut off, or dropped because
    // no server was there. A loop is never idle until stopped.
    bool Idle() const;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace plat
