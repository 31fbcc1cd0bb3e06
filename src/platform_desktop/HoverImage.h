#pragma once
#include <QLabel>
#include <functional>

namespace plat {

// An image that lies hidden above a picture until the pointer points at it. Once shown it takes
// the pointer's events itself, so the picture below hears nothing more until the pointer has
// left it, and a left click on it reaches OnClick rather than the picture; a double-click is
// one click, and a click whose command fails shows the standard exception box. The owner shows
// and hides it from its own hover test.
class HoverImage : public QLabel {
public:
    HoverImage(QWidget* parent, const QPixmap& picture, int left, int top);

    // True when (x, y), in the parent's coordinates, lies strictly inside the image's rectangle:
    // left < x < left + width and top < y < top + height.
    bool Hit(int x, int y) const;

    std::function<void()> OnClick;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // The second press of a double-click: the first click has given the command already.
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

}  // namespace plat
