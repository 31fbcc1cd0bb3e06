#pragma once
#include <string>

namespace game {

// The game clock and the preview as plain state: what the window's two timers, its clock
// label and its preview flag must be after each event. The window applies it to the real
// timers, so every transition is testable without a widget or an event loop.
struct ClockCounters {
    int Hours = 0;    // 0..99 while a time is shown, 100 once the clock has given up
    int Minutes = 0;  // 0..59
    int Seconds = 0;  // 0..59
};

// One second more. Returns false when the hours pass 99: the clock gives up (counters then
// read 100, 0, 0).
bool AdvanceClock(ClockCounters& c);
// "%02d:%02d:%02d".
std::string FormatClock(const ClockCounters& c);

inline constexpr const char* kClockReset = "00:00:00";
inline constexpr const char* kClockGivenUp = " AMEN ";
inline constexpr int kTickInterval = 1000;        // ms
inline constexpr int kPreviewTickInterval = 100;  // ms: the clock runs ten times faster
inline constexpr int kPreviewLength = 5000;       // ms

class GameTiming {
public:
    ClockCounters Counters;
    std::string Label = kClockReset;
    bool ClockEnabled = false;  // Timer1
    int ClockInterval = kTickInterval;
    bool PreviewRunning = false;  // Timer2; a preview runs exactly while it is enabled
    bool PreviewDisabled = true;  // the preview menu item is out of the hover test

    // The board finished a deal: the clock restarts from zero. The label keeps its text
    // until the first tick.
    void Start();
    // One tick of the clock timer.
    void Tick();
    // The last piece is fixed: the clock stops, the label keeps the time reached.
    void Stop();
    // The preview command: no further preview, the preview timer runs, the clock goes fast
    // (its interval changes whether or not it runs).
    void BeginPreview();
    // The preview timer fired or a press on the board ended the preview early.
    void EndPreview();
    // After a deal command the preview may be asked for.
    void Dealt();
    // New game: counters, label and clock back to the opening state, no preview offered.
    void ResetForNewGame();
    void ShowNewGame();
};

}  // namespace game
