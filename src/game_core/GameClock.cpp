/*
 * Keeps the clock and preview as counters, flags and a label that each method rewrites without
 * touching a real timer. Tick advances the counters and rebuilds the label from them until the
 * hours run out; after that the clock stays off until Start enables it again.
 */
#include "game_core/GameClock.h"

#include <cstdio>

namespace game {

bool AdvanceClock(ClockCounters& c) {
    // Each overflow carries upward: 00:59:59 becomes 01:00:00, and 99:59:59 becomes 100:00:00,
    // which returns false.
    if (++c.Seconds > 59) {
        c.Seconds = 0;
        if (++c.Minutes > 59) {
            c.Minutes = 0;
            ++c.Hours;
        }
    }
    return c.Hours <= 99;
}

std::string FormatClock(const ClockCounters& c) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.Hours, c.Minutes, c.Seconds);
    return text;
}

void GameTiming::Start() {
    Counters = {};
    ClockEnabled = true;
}

void GameTiming::Tick() {
    if (!AdvanceClock(Counters)) {
        ClockEnabled = false;
        Label = kClockGivenUp;
        return;
    }
    Label = FormatClock(Counters);
}

void GameTiming::Stop() {
    ClockEnabled = false;
    PreviewDisabled = true;
}

void GameTiming::BeginPreview() {
    PreviewDisabled = true;
    PreviewRunning = true;
    ClockInterval = kPreviewTickInterval;
}

void GameTiming::EndPreview() {
    PreviewDisabled = false;
    PreviewRunning = false;
    ClockInterval = kTickInterval;
}

void GameTiming::Dealt() { PreviewDisabled = false; }

void GameTiming::ResetForNewGame() {
    Counters = {};
    ClockEnabled = false;
    Label = kClockReset;
}

void GameTiming::ShowNewGame() { PreviewDisabled = true; }

}  // namespace game
