// The browser window's chrome: the title-bar buttons and their commands, dragging the window by
// its panels and picture, the web link.
#include <QGuiApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QWindow>

#include "browser/ImageButton.h"
#include "browser/Okno1.h"
#include "browser/Panel.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "game/PuzzleStart.h"
#include "pictures/OwnPictures.h"
#include "platform_core/E2eReport.h"
#include "platform_core/Services.h"
#include "shared/PromoLinks.h"

void THlavni::BuildChrome() {
    for (const browser::TitleButtonDesign& design : browser::kTitleButtons) {
        auto* button = new browser::TImageButton(Panel1, design);
        button->OnMouseMove = [this](browser::TImageButton* b) { ImMouseMove(b); };
        button->OnMouseDown = [this](browser::TImageButton* b) { ImMouseDown(b); };
        button->OnClick = [this](browser::TImageButton* b) { ImOnClick(b); };
        titleButtons_.push_back(button);
    }

    Label1 = new QLabel(QString::fromLatin1(shared::kMakerAddress), dole);
    QFont linkFont = Label1->font();
    linkFont.setUnderline(true);
    Label1->setFont(linkFont);
    QPalette linkPalette = Label1->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(linkPalette);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->adjustSize();
    // The labels keep the presses on them: none reaches the status panel's drag handler.
    for (QLabel* label : {poradi, Label1}) label->setAttribute(Qt::WA_NoMousePropagation);

    for (QWidget* surface : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(dole),
                             static_cast<QWidget*>(PaintBox1), static_cast<QWidget*>(Obrazek),
                             TreeView1->viewport()}) {
        // Their pointer events reach eventFilter through the application-wide filter.
        surface->setMouseTracking(true);
    }
    Obrazky->OnDoubleClick = [this] { ObrazkyDblClick(); };
}

void THlavni::PlaceChrome() {
    for (browser::TImageButton* button : titleButtons_) button->Place(Panel1->width());
    // Anchored to the bottom right of the status panel.
    Label1->move(dole->width() - Label1->width() - 8, dole->height() - Label1->height() - 8);
}

browser::TImageButton* THlavni::Button(browser::TitleButton id) const { return titleButtons_[size_t(id)]; }

void THlavni::DrawButtons(const std::vector<browser::TitleButtons::Draw>& draws) {
    for (const auto& draw : draws) Button(draw.button)->DrawImage(draw.image);
}

void THlavni::FMouseDown(int x, int y) {
    if (isMaximized() || isMinimized()) return;
    view_.Dragging = true;
    view_.DragStartX = x;
    view_.DragStartY = y;
    // On Wayland only the compositor moves a window: it takes the drag over from the press on
    // and ends it with the release, and the moves below never see it. On X11 the window moves
    // itself, below: a window manager's move follows the left button only (one started by
    // another button never ends), and even a left click's release can reach the X server before
    // the window manager takes the pointer; either way the window would stick to the pointer.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return;
    if (QWindow* native = windowHandle(); native && native->startSystemMove()) view_.Dragging = false;
}

void THlavni::FMouseMove(int x, int y) {
    if (view_.Dragging) {
        // The pressed control keeps the pointer, so x and y stay in its coordinates.
        const QPoint at = pos();
        move(at.x() + x - view_.DragStartX, at.y() + y - view_.DragStartY);
    } else {
        ResetButtonImages();
    }
}

void THlavni::FMouseUp() { view_.Dragging = false; }

void THlavni::ResetButtonImages() {
    DrawButtons(buttons_.Reset(isMaximized()));
    gameAhead_.Drop();
}

void THlavni::ImMouseMove(browser::TImageButton* sender) {
    DrawButtons(buttons_.Hover(sender->Id(), isMaximized()));
    // The pointer on the puzzle button: the game's pictures are decoded meanwhile, the album
    // picture it would play is scaled to the board and room is made for the board the player's
    // choice cuts from it, so that its click opens the game without doing any of that (let go of
    // once the pointer moves elsewhere); the hourglass the click selects first is loaded too.
    if (sender->Id() == browser::TitleButton::puzzle) {
        gameAhead_.Start(programFolder_, own_->InList() ? plat::Bitmap() : PictureAt(state_.SelectedPath()).held,
                         chosenPuzzle_);
        plat::CursorService::Get().Prepare(plat::crHourGlass);
    }
}

void THlavni::ImMouseDown(browser::TImageButton* sender) { DrawButtons(buttons_.Press(sender->Id())); }

void THlavni::ImOnClick(browser::TImageButton* sender) {
    using browser::TitleButton;
    switch (sender->Id()) {
        case TitleButton::help:
        case TitleButton::cela:
            ShowPromotionalScreen();
            break;
        case TitleButton::exit:
            close();
            break;
        case TitleButton::minimize:
            showMinimized();
            break;
        case TitleButton::maximize:
            // The button follows the state the window takes (OnWindowStateChange): a compositor
            // may refuse to maximize.
            if (isMinimized()) return;
            if (isMaximized())
                showNormal();
            else
                showMaximized();
            break;
        case TitleButton::puzzle:
            PuzzleCommand();
            break;
        case TitleButton::skutecny_prep:
            // Flips the mode, and leaves a zoom.
            ShowDesignMode(browser::LeaveZoom::ActualSizeButton);
            Obrazky->setFocus();
            repaint();
            break;
        case TitleButton::vpred:
        case TitleButton::zpet: {
            state_.Select(Obrazky->currentRow());
            const bool moved = sender->Id() == TitleButton::vpred ? state_.Next() : state_.Previous();
            if (moved) {
                Obrazky->setCurrentRow(state_.Selected());
                LoadPicture();
            }
            break;
        }
    }
}

void THlavni::OnWindowStateChange() {
    if (isMinimized()) return;
    // The normal image of the state's pair, also under the pointer; Tag is not changed, so the
    // next reset or hover uses the pair that fits.
    const bool maximized = isMaximized();
    browser::TImageButton* button = Button(browser::TitleButton::maximize);
    button->DrawImage(browser::NormalImage(browser::TitleButton::maximize, maximized));
    button->setToolTip(maximized ? QStringLiteral("Obnovit") : QStringLiteral("Maximalizovat"));
    plat::E2eReport("maximize button %d %s", button->ImageIndex(), maximized ? "Obnovit" : "Maximalizovat");
}

void THlavni::Label1Click() { plat::ShellService::Get().OpenUrl(QString::fromLatin1(shared::kMakerAddress)); }

void THlavni::ObrazkyDblClick() { ShowPromotionalScreen(); }

void THlavni::PuzzleCommand() {
    if (!game::PuzzleStart(*this, gameAhead_.Take())) return;  // refused: the browser stays as it was
    AfterPuzzle();
}

void THlavni::AfterPuzzle() {
    // The game's new-game command may have chosen another album and picture.
    if (QTreeWidgetItem* node = TreeView1->currentItem()) SelectTreeNodeQuietly(node, true);
    LoadPicture();
    plat::CursorService::Get().SetCursor(plat::crDefault);
}
