#pragma once
// The fitted picture as the picture view shows it: the whole picture drawn bilinearly (as a
// smooth paint of it looks) over the whole frame. The view draws its frames with it, and the
// picture loader makes them ahead of time for pictures decoded ahead, so both give the same
// pixels.
#include <QImage>
#include <QSize>

namespace plat {

// A frame's format: RGB32, or premultiplied ARGB32 for a source with an alpha channel (its
// transparency is kept).
QImage::Format FrameFormat(const QImage& source);
// Draws all of `source` over all of `frame`, replacing what the frame held.
void DrawFitted(QImage& frame, const QImage& source);
// A new frame of `size` showing `source`; null when it cannot be had.
QImage FittedFrame(const QImage& source, QSize size);

}  // namespace plat
