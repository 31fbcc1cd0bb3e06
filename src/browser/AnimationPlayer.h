#pragma once
// Plays the frames of a moving picture in the view at their times, looping as the file says:
// each frame is handed to `show` when it is due. Time is the clock's timers', counted from the
// first frame (shown with the picture), so a late timer makes no later frame late.
#include <QImage>
#include <functional>
#include <memory>

#include "pictures/Animation.h"
#include "platform_core/Clock.h"

namespace browser {

class TAnimationPlayer {
public:
    TAnimationPlayer(plat::Clock& clock, std::function<void(const QImage&)> show);
    // From its first frame, which is on show already; none (or a still picture) stops playing.
    void Play(std::shared_ptr<const pictures::Animation> animation);
    void Stop();
    bool Playing() const { return timer_->IsActive(); }
    int Frame() const { return frame_; }

private:
    void Schedule(int64_t inMs);
    void Next();

    std::function<void(const QImage&)> show_;
    std::unique_ptr<plat::Timer> timer_;
    std::shared_ptr<const pictures::Animation> animation_;
    int64_t elapsedMs_ = 0;  // when the frame now due was due, from the first frame
    int frame_ = 0;
};

}  // namespace browser
