#pragma once
// The picture list: sorted, fixed 18-pixel items drawn by hand, and a click report for mouse
// clicks and for keyboard moves of the selection (but not for selections made by the program).
// Only a left press on an item or a keyboard move changes the selection, so the highlighted row
// is always the one reported: a drag across rows, another button or Ctrl never move or clear it.
#include <QListWidget>
#include <QStyledItemDelegate>
#include <functional>

#include "platform_core/Bitmap.h"

namespace browser {

constexpr int kPictureItemHeight = 18;

// Draws one list item: fill, icon, name, silver top and bottom lines.
class TPictureItemDelegate : public QStyledItemDelegate {
public:
    explicit TPictureItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QImage icon_;  // the emblem with its key colour already made transparent
};

// Draws an item into `painter` given its rectangle, text and selection state; a selected item in
// the palette's highlight colours. Shared by the delegate and kept free of the view so it can be
// checked pixel by pixel.
void DrawPictureItem(QPainter& painter, const QRect& rect, const QString& text, bool selected,
                     const QPalette& palette, const QImage& icon);
// The font of the item names: the list's own at 8 pixels.
QFont PictureListFont(QFont listFont);
// ICO_JPM with its bottom-left pixel's colour keyed out.
QImage TransparentIcon(const QImage& icon);

class TPictureList : public QListWidget {
public:
    explicit TPictureList(QWidget* parent = nullptr);
    std::function<void()> OnClick;
    std::function<void()> OnDoubleClick;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace browser
