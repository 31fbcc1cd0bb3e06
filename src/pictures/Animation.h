#pragma once
// Moving pictures: the frames of an animated GIF, WebP or PNG (APNG) as plain data, each the
// whole picture as it is shown at its time, and when each frame is due. GIF and WebP are read by
// Qt's image plugins, APNG here (Qt reads only a PNG's still picture). A picture that does not
// move, or that cannot be read whole within the program's limits, has no frames: its still
// picture (the first frame, as PictureDecoder reads it) stands for it.
#include <QImage>
#include <QIODevice>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <vector>

#include "pictures/PictureLimits.h"

namespace pictures {

struct AnimationFrame {
    QImage image;     // as PictureDecoder shows pictures (InViewFormat)
    int delayMs = 0;  // how long it is shown
};

struct Animation {
    std::vector<AnimationFrame> frames;  // none for a still picture; else two or more
    int plays = 0;                       // how many times the frames play; 0: for ever
    QSize size;                          // every frame's
    bool Moving() const { return frames.size() > 1; }
};

// Frames shown for 10 ms or less (0 is common) are shown for 100 ms, as web browsers show them:
// such files are made for them, and a timer of 0 ms would paint as fast as the machine can.
int PlayedDelay(int fileDelayMs);

// Reads every frame of the animation in `device` (from its start). All frames together count
// against the limits of one picture (pixels) and against the memory kept for pictures while
// browsing, since each is held whole; `cancel` is read between frames. `admit` (see
// PictureLimits.h) is asked for their memory before any is read; refused, none is.
Animation ReadAnimation(QIODevice& device, const std::atomic<bool>* cancel = nullptr, const Admit& admit = {});

// Where an animation is `elapsedMs` after it began: the frame shown, and how long until the next
// one (-1: this one stays, the last play has ended).
struct AnimationMoment {
    int frame = 0;
    int64_t untilNextMs = -1;
    friend bool operator==(const AnimationMoment&, const AnimationMoment&) = default;
};
AnimationMoment MomentAt(const Animation& animation, int64_t elapsedMs);

}  // namespace pictures
