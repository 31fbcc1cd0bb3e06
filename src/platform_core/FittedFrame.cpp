/*
 * Stretches a whole picture over a frame; keeping the aspect ratio is up to the caller.
 */
#include "platform_core/FittedFrame.h"

#include <QPainter>

namespace plat {

QImage::Format FrameFormat(const QImage& source) {
    return source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

void DrawFitted(QImage& frame, const QImage& source) {
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // FittedFrame passes a frame with uninitialised pixels; blending would mix them into a
    // transparent source.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(frame.rect(), source);
}

QImage FittedFrame(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) return {};
    QImage frame(size, FrameFormat(source));
    // QImage is null when its allocation fails.
    if (frame.isNull()) return {};
    DrawFitted(frame, source);
    return frame;
}

}  // namespace plat
