#pragma once
#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace pictures::test {

// Runs the event loop until `done` holds; the limit only keeps a broken build from hanging.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pictures::test
