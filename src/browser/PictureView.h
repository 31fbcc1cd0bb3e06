#pragma once
// The picture view: a scroll box whose ranges are set by the program (not by its children),
// the paint box covering its whole scrollable area, and the image control showing a bitmap.
#include <QAbstractScrollArea>
#include <QWidget>
#include <functional>

#include "browser_core/BrowserGeometry.h"
#include "platform_core/Bitmap.h"

namespace browser {

// Shows a picture unscaled (centred in the control) or stretched to the control's bounds. A
// picture with transparent pixels is drawn over whatever lies beneath the control.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);
    // `frame`, when given, is the picture already stretched for the control (FittedFrame): a
    // stretched paint at that size shows it without scaling.
    void SetPicture(const QImage& picture, const QImage& frame = {});
    const QImage& Picture() const { return picture_; }
    // Shown with an opaque picture: nothing beneath the control shows through it.
    bool Covers() const;
    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }
    // Unstretched, the picture drawn scaled to the control, the exposed part straight from the
    // picture: a zoomed picture, or a smaller decode standing in for the full one (`standIn`).
    // Smoothed, but for a picture of its own pixels enlarged far enough to show them as squares
    // (ShowsSquarePixels); a stand-in's pixels are not the picture's, so it is always smoothed.
    void SetScaled(bool scaled, bool standIn = false);
    // The picture as a stretched paint shows it: scaled smoothly to the control's size in
    // device pixels (`ratio` of them to a logical pixel) once, then kept while neither the
    // picture nor that size changes (the view's background repaints paint the control again and
    // again). Scaled from the decoded picture, so a high-density screen shows every pixel the
    // picture has.
    const QImage& StretchedFrame(qreal ratio = 1);
    // How many frames the control has scaled itself (a frame made ahead needs none).
    int FramesScaled() const { return framesScaled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void ReportFirstPicture();
    // Scaled, whether the picture's own pixels are drawn unsmoothed, as squares.
    bool SquarePixels(qreal ratio) const;

    QImage picture_;
    bool stretch_ = false;
    bool scaled_ = false;
    bool standIn_ = false;
    QImage frame_;
    qint64 frameSource_ = 0;  // cacheKey() of the picture frame_ was scaled from
    int framesScaled_ = 0;
};

// The device pixels that cover `logical` pixels at `ratio` device pixels to a logical one.
QSize DevicePixelSize(QSize logical, qreal ratio);

// Paints whatever its owner paints; the owner decides through the callback.
class TPaintBox : public QWidget {
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A scroll box with a one-pixel sunken frame. Its children live in the viewport and move with
// the scroll positions; the paint box always spans max(range, client) from the scrolled origin.
class TScrollBox : public QAbstractScrollArea {
public:
    explicit TScrollBox(QWidget* parent = nullptr);
    static constexpr int kScrollLine = 20;  // pixels

    TPaintBox* PaintBox() const { return paintBox_; }
    TImage* Image() const { return image_; }

    void SetRanges(int width, int height);
    int RangeWidth() const { return rangeWidth_; }
    int RangeHeight() const { return rangeHeight_; }
    void SetScrollPos(int x, int y);
    int ScrollX() const;
    int ScrollY() const;
    // Enabled bars show while their range exceeds the client size; disabled ones never show.
    void SetBarsEnabled(bool enabled);
    bool BarsEnabled() const { return barsEnabled_; }
    bool HorizontalBarShown() const;
    bool VerticalBarShown() const;

    ViewMeasures Measures() const;
    // Applies a computed layout to the image control and the scroll bars.
    void Apply(const PictureLayout& layout);

    std::function<void()> OnResized;  // after the viewport has its new size
    // Ctrl and the wheel: `notches` (up positive; a fine wheel's fractions) at `at` (viewport
    // coordinates).
    std::function<void(double notches, QPoint at)> OnZoomWheel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shift and the wheel scroll across; Ctrl and the wheel zoom.
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateBars();
    void PlacePaintBox();

    TPaintBox* paintBox_;
    TImage* image_;
    int rangeWidth_ = 0;
    int rangeHeight_ = 0;
    bool barsEnabled_ = true;
};

}  // namespace browser
