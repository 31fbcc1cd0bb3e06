#pragma once
// The title-bar image buttons: 35x32 glyphs from the button image list, drawn over the panel.
// Which image a button shows is the title buttons' state machine's to say (browser_core).
#include <QImage>
#include <QWidget>
#include <functional>

#include "browser_core/TitleButtons.h"

namespace browser {

// Image `index` (0..19) of the button image list.
QImage ButtonImage(int index);

class TImageButton : public QWidget {
public:
    TImageButton(QWidget* panel, const TitleButtonDesign& design);

    TitleButton Id() const { return design_.button; }
    // Its place in a panel of that width.
    void Place(int panelWidth);

    // Clears the button, draws the image at (0, 0) and repaints.
    void DrawImage(int index);
    int ImageIndex() const { return image_; }
    int DrawCount() const { return draws_; }

    std::function<void(TImageButton*)> OnMouseMove, OnMouseDown, OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TitleButtonDesign& design_;
    QImage glyph_;
    int image_ = -1;
    int draws_ = 0;
    bool pressed_ = false;
};

}  // namespace browser
