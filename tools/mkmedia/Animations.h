#pragma once
// Writers of moving pictures (animated GIF, PNG and WebP), from frames drawn by the caller. Qt
// writes no animations itself: GIF is written whole here (a 3-3-2 colour table, LZW codes of
// nine bits), PNG and WebP frames are encoded by Qt's writers and put into the animated
// containers. Used by mkmedia and by the tests that read animations back.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace media {

// The 256 colours a GIF written here shows: 3 bits of red, 3 of green, 2 of blue. A colour that
// is not one of them is shown as the nearest below it.
QRgb GifPaletteColour(int index);

struct GifFrame {
    QImage image{};     // the whole canvas, or a part of it placed at `at`
    QPoint at{};
    int delayCs = 10;   // hundredths of a second
    int disposal = 0;   // 0/1 leave, 2 to the background, 3 to the previous
};
// `loops`: the NETSCAPE2.0 loop count (0 forever); none writes no loop extension.
QByteArray WriteGif(QSize canvas, const std::vector<GifFrame>& frames, std::optional<int> loops);

struct ApngFrame {
    QImage image{};  // ARGB
    QPoint at{};
    int delayNum = 1, delayDen = 10;  // seconds, as a fraction (a denominator of 0 means 100)
    int dispose = 0;  // 0 none, 1 background, 2 previous
    int blend = 0;    // 0 source, 1 over
};
// `plays`: 0 forever. `hiddenDefault`: a still picture that only viewers without animation
// show; without it the first frame is the still picture too.
QByteArray WriteApng(QSize canvas, const std::vector<ApngFrame>& frames, int plays,
                     const std::optional<QImage>& hiddenDefault = std::nullopt);

struct WebpFrame {
    QImage image;  // the whole canvas
    int durationMs = 100;
};
// Lossless frames; `loops`: 0 forever, else how many times it plays.
QByteArray WriteAnimatedWebp(QSize canvas, const std::vector<WebpFrame>& frames, int loops);

// The program's own moving pictures, for its tests and screenshots: a ball bouncing over
// stripes in four frames, each with a bar along the bottom in the ball's colour, looping for
// ever, as "animace.gif", "animace.png" (APNG) and "animace.webp".
bool makeAnimations(const QString& dir);
// The frames those files hold, and how long each is shown.
std::vector<QImage> animationFrames();
inline constexpr int kAnimationFrameMs[4] = {300, 600, 300, 900};

}  // namespace media
