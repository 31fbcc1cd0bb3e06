#pragma once
// The game's playing surface: the 800x600 backdrop into which the board draws itself.
#include <QWidget>
#include <functional>

#include "platform_core/Bitmap.h"
#include "puzzle/BoardImage.h"

// A widget that paints a bitmap at its own size, one to one.
class TBitmapImage : public QWidget {
public:
    explicit TBitmapImage(QWidget* parent);
    plat::Bitmap& Bitmap() { return bitmap_; }
    // Takes the picture and the picture's size.
    void SetPicture(plat::Bitmap picture);

protected:
    void paintEvent(QPaintEvent* e) override;

    plat::Bitmap bitmap_;
};

// The 800x600 playing surface: the backdrop, into which the board draws itself. Passes its
// pointer events on in its own coordinates (those of the layout).
class TPracObr : public TBitmapImage, public puzzle::BoardImage {
public:
    explicit TPracObr(QWidget* parent);

    plat::Bitmap& Picture() override { return bitmap_; }
    void RepaintNow(const plat::Rect& r) override;
    void Changed() override;
    plat::Point ScreenOrigin() const override;

    std::function<void(Qt::MouseButton, int, int)> OnMouseDown;
    std::function<void(int, int)> OnMouseMove;
    std::function<void(Qt::MouseButton, int, int)> OnMouseUp;

    // Whether the last press of the pointer came here; the owner clears it when a menu image
    // is clicked.
    void ForgetPress() { pressedLast_ = false; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // The second press of a double-click is a press like any other when the first one came
    // here too; when the first clicked a menu image that its command then hid, the double-click
    // ends here and is ignored, so the command is not undone (a preview ended at once).
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressedLast_ = false;
};
