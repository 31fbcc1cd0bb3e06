#include "game/ChoicePopup.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <vector>

#include "platform_core/E2eReport.h"
#include "platform_desktop/FixedPalette.h"

namespace game {

namespace {

// For the end-to-end tests: each entry of a menu as it shows, "entry X Y W H TEXT" on screen.
class EntryReport : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && e->type() == QEvent::Show) {
            for (QAction* a : menu->actions()) {
                const QRect r = menu->actionGeometry(a).translated(menu->geometry().topLeft());
                plat::E2eReport("entry %d %d %d %d %s", r.x(), r.y(), r.width(), r.height(),
                                a->text().toUtf8().constData());
            }
        }
        return false;
    }
};

// Adds one exclusive option per entry; each action carries its entry's index.
void AddOptions(QMenu* menu, const std::vector<ChoiceEntry>& entries,
                const std::function<void(const PuzzleChoice&)>& hovered) {
    auto* group = new QActionGroup(menu);
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* a = menu->addAction(QString::fromUtf8(entries[i].text));
        a->setCheckable(true);
        a->setChecked(entries[i].checked);
        a->setData(int(i));
        group->addAction(a);
        QObject::connect(a, &QAction::hovered, menu, [&hovered, picks = entries[i].picks] { hovered(picks); });
    }
}

}  // namespace

std::optional<PuzzleChoice> AskPuzzleChoice(QWidget* parent, const PuzzleChoice& current, int pictureWidth,
                                            int pictureHeight, QPoint at,
                                            const std::function<void(const PuzzleChoice&)>& hovered) {
    const ChoiceMenu model = MakeChoiceMenu(current, pictureWidth, pictureHeight);
    QMenu menu(parent);
    menu.setPalette(plat::FixedPalette());
    QMenu* pieces = menu.addMenu(QString::fromUtf8(model.piecesTitle));
    AddOptions(pieces, model.pieces, hovered);
    QMenu* styles = menu.addMenu(QString::fromUtf8(model.styleTitle));
    AddOptions(styles, model.styles, hovered);
    QAction* join = menu.addAction(QString::fromUtf8(model.join.text));
    join->setCheckable(true);
    join->setChecked(model.join.checked);
    EntryReport report;
    if (plat::E2eReporting())
        for (QMenu* m : {&menu, pieces, styles}) m->installEventFilter(&report);

    // The game's cursor (the pointing hand over a lit menu image, the open hand over a piece)
    // is the whole program's: over the menu the arrow shows instead, until it closes.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const QAction* picked = menu.exec(at);
    QGuiApplication::restoreOverrideCursor();
    if (!picked) return std::nullopt;
    if (picked == join) return model.join.picks;
    const size_t i = size_t(picked->data().toInt());
    return picked->parent() == pieces ? model.pieces.at(i).picks : model.styles.at(i).picks;
}

}  // namespace game
