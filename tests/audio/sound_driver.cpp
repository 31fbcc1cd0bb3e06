// Drives the program's sound service from commands on standard input, one per line, with the
// Qt event loop running between them, as in the program:
//
//   play NAME | loop NAME | stop   the service's three requests
//   burst N NAME                   N plays in a row, without returning to the event loop
//   sleep MS                       blocks the GUI thread, as the game's pause before applause
//   idle                           waits (event loop running) until all asked for is heard
//   quit
//
// Each command is answered on standard output once done ("ok", or "idle"; "busy" when
// nothing settles within a minute), so a script can wait for the answer before going on.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform_desktop/PulseSoundPlayer.h"
#include "platform_core/Services.h"
#include "platform_desktop/DesktopServices.h"

namespace {

void Answer(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QCoreApplication app(argc, argv);
    plat::SoundService& sounds = plat::SoundService::Get();
    auto* player = dynamic_cast<plat::PulseSoundPlayer*>(&sounds);
    if (!player) {
        std::fprintf(stderr, "sound_driver: the sound service is not the server player\n");
        return 2;
    }

    // Lines are run in order; an "idle" holds the rest back until it is answered.
    std::deque<std::string> lines;
    std::string partial;
    bool waiting = false, ended = false;
    std::chrono::steady_clock::time_point idleSince;
    QTimer idlePoll;
    idlePoll.setInterval(5);
    std::function<void()> run = [&] {
        while (!waiting && !lines.empty()) {
            std::istringstream line(lines.front());
            lines.pop_front();
            std::string verb, name;
            int n = 0;
            if (!(line >> verb)) continue;
            if (verb == "quit") return app.quit();
            if (verb == "play" && line >> name) {
                sounds.Play(name);
            } else if (verb == "loop" && line >> name) {
                sounds.PlayLooped(name);
            } else if (verb == "stop") {
                sounds.Stop();
            } else if (verb == "burst" && line >> n >> name) {
                for (int i = 0; i < n; ++i) sounds.Play(name);
            } else if (verb == "sleep" && line >> n) {
                QThread::msleep(ulong(n));
            } else if (verb == "idle") {
                waiting = true;
                idleSince = std::chrono::steady_clock::now();
                idlePoll.start();
                return;
            } else {
                std::fprintf(stderr, "sound_driver: bad command: %s\n", line.str().c_str());
                return app.exit(2);
            }
            Answer("ok");
        }
        if (ended && !waiting) app.quit();
    };
    QObject::connect(&idlePoll, &QTimer::timeout, [&] {
        const bool late = std::chrono::steady_clock::now() - idleSince > std::chrono::minutes(1);
        if (!player->Idle() && !late) return;
        idlePoll.stop();
        waiting = false;
        Answer(late ? "busy" : "idle");
        run();
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = read(0, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            ended = true;
        } else {
            partial.append(buffer, size_t(got));
        }
        for (size_t eol; (eol = partial.find('\n')) != std::string::npos; partial.erase(0, eol + 1))
            lines.push_back(partial.substr(0, eol));
        run();
    });
    return app.exec();
}
