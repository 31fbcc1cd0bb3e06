/*
 * Steps a moving picture along on one single-shot timer. Play arms it for the end of frame 0, and
 * each timeout looks up the frame for the elapsed time and arms it again. Stop, or a moment with
 * no next change, ends the chain.
 */
#include "browser/AnimationPlayer.h"

#include <climits>

#include "platform_core/E2eReport.h"

namespace browser {

TAnimationPlayer::TAnimationPlayer(plat::Clock& clock, std::function<void(const QImage&)> show)
    : show_(std::move(show)), timer_(clock.MakeTimer("animation")) {
    timer_->SetSingleShot(true);
    timer_->OnTimeout = [this] { Next(); };
}

void TAnimationPlayer::Play(std::shared_ptr<const pictures::Animation> animation) {
    Stop();
    if (!animation || !animation->Moving()) return;
    animation_ = std::move(animation);
    Schedule(pictures::MomentAt(*animation_, 0).untilNextMs);
}

void TAnimationPlayer::Stop() {
    timer_->Stop();
    animation_.reset();
    elapsedMs_ = 0;
    frame_ = 0;
}

void TAnimationPlayer::Schedule(int64_t inMs) {
    if (inMs < 0) return;  // the last play ended: the last frame stays
    timer_->SetInterval(int(std::min<int64_t>(inMs, INT_MAX)));
    timer_->Start();
}

void TAnimationPlayer::Next() {
    if (!animation_) return;
    // Adds the wait that was set, not the time that passed: 100 then 50 ms make 150, however late
    // the timeouts come.
    elapsedMs_ += timer_->Interval();
    const pictures::AnimationMoment moment = pictures::MomentAt(*animation_, elapsedMs_);
    // A wait cut to INT_MAX in Schedule can end with the same frame still due; it is not shown
    // again.
    if (moment.frame != frame_) {
        frame_ = moment.frame;
        show_(animation_->frames[size_t(frame_)].image);
        plat::E2eReport("frame %d", frame_);
    }
    Schedule(moment.untilNextMs);
}

}  // namespace browser
