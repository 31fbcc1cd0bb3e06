#pragma once
// The title-bar image buttons: 35x32 glyphs from the button image list, drawn over the panel,
// keeping their look in Tag (0 normal, 1 lit, 2 pressed).
#include <QImage>
#include <QWidget>
#include <functional>

namespace browser {

// The panel width the buttons' design positions refer to.
constexpr int kDesignPanelWidth = 598;
constexpr int kButtonWidth = 35;
constexpr int kButtonHeight = 32;

// A left-anchored button keeps its design left; a right-anchored one its distance from the
// right edge.
int ButtonLeft(int designLeft, bool rightAnchored, int panelWidth);

// Image `index` (0..19) of the button image list.
QImage ButtonImage(int index);

class TImageButton : public QWidget {
public:
    TImageButton(QWidget* panel, int designLeft, bool rightAnchored, const QString& hint);

    int Tag = 1;  // the layout's value, so the first reset draws every normal image
    const int DesignLeft;
    const bool RightAnchored;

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
    QImage glyph_;
    int image_ = -1;
    int draws_ = 0;
    bool pressed_ = false;
};

}  // namespace browser
