#include "pictures/Animation.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <new>
#include <optional>

#include "pictures/ApngReader.h"
#include "pictures/Formats.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLimits.h"

namespace pictures {

namespace {

// Each frame is held whole; a frame is more than its pixels too, so their number is bounded
// as well: more than any real animation has (at 25 a second, almost seven minutes).
constexpr int kMostFrames = 10000;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// Whether `count` frames of `size` stay within what one picture may take, and within what the
// pictures kept while browsing may: a moving picture is kept whole.
bool FramesFit(QSize size, int64_t count) {
    const int64_t pixels = count * size.width() * size.height();
    return !size.isEmpty() && !BeyondLimits(size) && count <= kMostFrames && pixels <= kLimits.maxPixels &&
           pixels * 4 <= kKeptPicturesBytes;
}

// The frames' memory, and the one picture the reader composes them in.
bool Admitted(const Admit& admit, QSize size, int64_t count) {
    return !admit || admit((count + 1) * size.width() * size.height() * 4);
}

// GIF and WebP: Qt's plugins hand every frame over whole, already composed.
Animation ReadWithQt(QIODevice& device, const char* format, const std::atomic<bool>* cancel, const Admit& admit) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.supportsAnimation()) return {};
    const int count = reader.imageCount();
    const QSize size = reader.size();
    if (count < 2 || !FramesFit(size, count) || !Admitted(admit, size, count)) return {};
    Animation animation;
    animation.size = size;
    // Qt counts the plays after the first; -1 is for ever.
    const int loops = reader.loopCount();
    animation.plays = loops < 0 ? 0 : loops + 1;
    for (int i = 0; i < count; ++i) {
        if (Cancelled(cancel)) return {};
        QImage image;
        if (!reader.read(&image) || image.size() != size) return {};
        animation.frames.push_back({InViewFormat(std::move(image)), PlayedDelay(reader.nextImageDelay())});
    }
    return animation;
}

// APNG: each frame's region is drawn over what the frame before left, as its blend and
// disposal say, into one picture; a copy of it is the frame shown.
Animation ReadApng(QIODevice& device, const std::atomic<bool>* cancel, const Admit& admit) {
    ApngReader apng(device);
    if (!apng.IsAnimated() || apng.FrameCount() < 2 || !FramesFit(apng.Size(), apng.FrameCount()) ||
        !Admitted(admit, apng.Size(), apng.FrameCount()))
        return {};
    Animation animation;
    animation.size = apng.Size();
    animation.plays = apng.Plays();
    QImage canvas(apng.Size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    for (int i = 0; i < apng.FrameCount(); ++i) {
        if (Cancelled(cancel)) return {};
        const std::optional<ApngFrame> frame = apng.ReadFrame();
        if (!frame) return {};
        const QRect region(frame->at, frame->image.size());
        // The first frame's "previous" is the empty picture, as its "background" is.
        const ApngDispose dispose = i == 0 && frame->dispose == ApngDispose::Previous ? ApngDispose::Background
                                                                                      : frame->dispose;
        const QImage before = dispose == ApngDispose::Previous ? canvas.copy(region) : QImage();
        {
            QPainter p(&canvas);
            p.setCompositionMode(frame->blendOver ? QPainter::CompositionMode_SourceOver
                                                  : QPainter::CompositionMode_Source);
            p.drawImage(frame->at, frame->image);
        }
        animation.frames.push_back({InViewFormat(canvas), PlayedDelay(frame->delayMs)});
        QPainter p(&canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (dispose == ApngDispose::Background) p.fillRect(region, Qt::transparent);
        if (dispose == ApngDispose::Previous) p.drawImage(frame->at, before);
    }
    return animation;
}

}  // namespace

int PlayedDelay(int fileDelayMs) { return fileDelayMs <= 10 ? 100 : fileDelayMs; }

Animation ReadAnimation(QIODevice& device, const std::atomic<bool>* cancel, const Admit& admit) {
    try {
        const SniffedPicture sniffed = SniffPicture(device);
        if (!sniffed.IsPicture() || sniffed.IsJpeg() || !device.seek(0)) return {};
        const QByteArrayView format(sniffed.format->qtName);
        Animation animation;
        if (format == "png") animation = ReadApng(device, cancel, admit);
        if (format == "gif" || format == "webp") animation = ReadWithQt(device, sniffed.format->qtName, cancel, admit);
        if (!animation.Moving()) return {};
        return animation;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

AnimationMoment MomentAt(const Animation& animation, int64_t elapsedMs) {
    if (!animation.Moving()) return {};
    int64_t total = 0;
    for (const AnimationFrame& frame : animation.frames) total += frame.delayMs;
    if (total <= 0) return {};
    elapsedMs = std::max<int64_t>(0, elapsedMs);
    if (animation.plays > 0 && elapsedMs >= total * animation.plays)
        return {int(animation.frames.size()) - 1, -1};
    int64_t within = elapsedMs % total;
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const int delay = animation.frames[i].delayMs;
        if (within < delay) return {int(i), delay - within};
        within -= delay;
    }
    return {int(animation.frames.size()) - 1, -1};  // not reached: the delays add up to total
}

}  // namespace pictures
