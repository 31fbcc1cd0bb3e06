#include "PictureList.h"
#include "platform_core/PictureFormats.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace browser {

namespace {
const QColor kInfoBk(255, 255, 225);
const QColor kSilverLine(192, 192, 192);
}  // namespace

QImage TransparentIcon(const QImage& icon) {
    if (icon.isNull()) return {};
    QImage out = icon.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((row[x] | 0xFF000000u) == (key | 0xFF000000u)) row[x] = 0;
        }
    }
    return out;
}

QFont PictureListFont(QFont listFont) {
    listFont.setPixelSize(8);
    return listFont;
}

void DrawPictureItem(QPainter& p, const QRect& r, const QString& text, bool selected,
                     const QPalette& palette, const QImage& icon) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, selected ? palette.color(QPalette::Active, QPalette::Highlight) : kInfoBk);
    if (!icon.isNull()) p.drawImage(r.left() + 1, r.top() + 1, icon);
    p.setFont(PictureListFont(p.font()));
    p.setPen(selected ? palette.color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black));
    // Top-left of the text at (left + 24, top + 2).
    p.drawText(QRect(r.left() + 24, r.top() + 2, std::max(0, r.width() - 24), r.height() - 2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // Lines along the top edge and along the bottom edge (the next item's first row), each
    // without its end point: x from left to right - 1. Right and bottom are exclusive here.
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    p.setPen(kSilverLine);
    if (right > r.left()) {
        p.drawLine(r.left(), r.top(), right - 1, r.top());
        p.drawLine(r.left(), bottom, right - 1, bottom);
    }
    p.restore();
}

TPictureItemDelegate::TPictureItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), icon_(TransparentIcon(plat::ReadResourceImage(QStringLiteral(":/images/ICO_JPM.bmp")))) {}

void TPictureItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    DrawPictureItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(), selected, option.palette, icon_);
}

QSize TPictureItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // No width of its own: the list makes every row as wide as itself, whatever it was before.
    return {1, kPictureItemHeight};
}

TPictureList::TPictureList(QWidget* parent) : QListWidget(parent) {
    setSortingEnabled(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TPictureItemDelegate(this));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kInfoBk);
    setPalette(pal);
}

QItemSelectionModel::SelectionFlags TPictureList::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    if (!event) return QListWidget::selectionCommand(index, event);
    const auto select = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A left press selects its row, also with Ctrl held and on the row already selected.
            return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton && index.isValid()
                       ? select
                       : QItemSelectionModel::NoUpdate;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return QItemSelectionModel::NoUpdate;
        default:
            // Keys select the row they move to and never deselect it (Ctrl+Space).
            return index.isValid() ? select : QItemSelectionModel::NoUpdate;
    }
}

void TPictureList::mousePressEvent(QMouseEvent* event) {
    // Other buttons would move the current row without loading it.
    if (event->button() != Qt::LeftButton) return;
    QListWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint()) && OnClick) OnClick();
}

void TPictureList::mouseMoveEvent(QMouseEvent* event) {
    // A move with a button held would carry the current row along.
    if (event->buttons() != Qt::NoButton) return;
    QListWidget::mouseMoveEvent(event);
}

void TPictureList::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && OnClick) OnClick();
}

void TPictureList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
}

}  // namespace browser
