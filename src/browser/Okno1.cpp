#include "Okno1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "Catalogue.h"
#include "ImageButton.h"
#include "game/PuzzleStart.h"
#include "PictureList.h"
#include "PictureView.h"
#include "Splitter.h"
#include "Tiling.h"
#include "WindowFrame.h"
#include "splash/Splash.h"
#include "platform_core/Errors.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFormats.h"
#include "platform_core/ProgramFolder.h"
#include "platform_core/Random.h"
#include "platform_core/Services.h"

THlavni* Hlavni = nullptr;
TSplashScreen* SplashScreen = nullptr;

namespace {

const QColor kSilver(192, 192, 192);

struct Album {
    const char* node;    // the node text that selects it
    const char* folder;  // relative to the program folder
    const char* stem;    // file names stem01.jpm .. stem09.jpm
};
constexpr Album kAlbums[] = {{"Blondyny", "Blondyny/", "Blondyna"}, {"Brunety", "Brunety/", "Bruneta"}};
constexpr int kAlbumPictures = 9;

}  // namespace

TPanel::TPanel(QWidget* parent, const QColor& face) : QWidget(parent), face_(face) {
    // The face is painted whole: never erase first (no flicker while resizing).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), face_);
}

THlavni::THlavni(QWidget* parent, plat::Clock& clock)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), clock_(clock), treeChangeDelay_(clock.MakeTimer("tree")) {
    treeChangeDelay_->SetSingleShot(true);
    treeChangeDelay_->SetInterval(kTreeChangeDelay);
    // Code run during construction may already reach the window through Hlavni.
    Hlavni = this;
    try {
        BuildControls();
        // The sizing frame goes around the controls, on top of them.
        frame_ = new browser::TWindowFrame(this, [this] { return !isMaximized() && !isMinimized(); });
        LoadedPicture = plat::Bitmap();
        plat::RegisterPictureFormat(QStringLiteral("jpm"), QStringLiteral("JPM> Image"),
                                    [](const QString& path) { return plat::DecodeJpegFile(path); });

        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->size() : QSize(800, 600);
        const auto place = browser::MainWindowPlacement(screenSize.width(), screenSize.height());
        setGeometry(place.left, place.top, place.width, place.height);
        Splitter2->setSizes({place.treeHeight, std::max(1, place.height - place.treeHeight)});

        // Key presses of every window pass through AppMessage first.
        qApp->installEventFilter(this);

        Texture = plat::Bitmap(QImage(QStringLiteral(":/images/Texture.png")));
        if (Texture.IsEmpty()) throw plat::Error("Chybí textura pozadí.");
        ShiftedTile = plat::Bitmap(Texture.Width(), Texture.Height());
        // Whatever no control covers shows the texture.
        QPalette windowPalette = palette();
        windowPalette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(Texture.Image())));
        setPalette(windowPalette);

        programFolder_ = plat::ProgramFolder();
        FillCatalogue();
        // Node 1 is the first demonstration album; its report arrives 500 ms after the loop runs.
        if (nodes_.size() > 1) {
            TreeView1->setCurrentItem(nodes_[1]);
            TreeView1->scrollToItem(nodes_[1]);
        }
        ResetButtonImages();
        ActualSize = false;
        Closing = false;
    } catch (...) {
        Hlavni = nullptr;
        throw;
    }
}

THlavni::~THlavni() {
    qApp->removeEventFilter(this);
    // The tree goes with the widget, after the delay: from here on its changes start nothing.
    disconnect(TreeView1, nullptr, this, nullptr);
    if (Hlavni == this) Hlavni = nullptr;
}

void THlavni::BuildControls() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    setFont(font);
    setMinimumWidth(kMinWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new TPanel(this, kSilver);
    Panel1->setFixedHeight(kPanel1Height);
    column->addWidget(Panel1);

    Splitter1 = new browser::TSplitter(Qt::Horizontal, this);
    column->addWidget(Splitter1, 1);

    Panel2 = new TPanel(Splitter1, QApplication::palette().color(QPalette::Button));
    Panel2->setMinimumSize(1, 1);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Splitter2 = new browser::TSplitter(Qt::Vertical, Panel2);
    Splitter2->setOpaqueResize(true);
    left->addWidget(Splitter2);

    TreeView1 = new QTreeWidget(Splitter2);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(35);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setMinimumSize(1, 1);
    // Texts are shown whole: the column is as wide as its widest text and the tree scrolls
    // sideways when that is wider than the tree.
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    QPalette treePalette = TreeView1->palette();
    treePalette.setColor(QPalette::Base, Qt::white);
    // The selection stays visible, in the same colours, when the tree loses the focus.
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         treePalette.color(QPalette::Active, QPalette::Highlight));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView1->setPalette(treePalette);

    Obrazky = new browser::TPictureList(Splitter2);
    Obrazky->setMinimumSize(1, 1);
    Obrazky->OnClick = [this] { OnClickObr(); };
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);

    ScrollBox1 = new browser::TScrollBox(Splitter1);
    PaintBox1 = ScrollBox1->PaintBox();
    Obrazek = ScrollBox1->Image();
    PaintBox1->OnPaint = [this](QPainter& p) { PaintViewBackground(p); };
    Splitter1->setOpaqueResize(true);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kPanel2Width, 1000});
    Splitter1->OnCanResize = [this] { SplitterMoving = true; };
    Splitter1->OnMoved = [this] { OnMovedSplit(); };
    ScrollBox1->OnResized = [this] {
        // While the splitter is dragged the view follows it live: re-lay out as it changes.
        if (SplitterMoving) {
            LayoutPicture(Obrazek->Picture());
            PaintBackground();
        }
    };

    dole = new TPanel(this, kSilver);
    dole->setFixedHeight(kDoleHeight);
    column->addWidget(dole);
    poradi = new QLabel(dole);
    poradi->move(8, 8);
    poradi->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelPalette = poradi->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    poradi->setPalette(labelPalette);

    BuildChrome();

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { treeChangeDelay_->Start(); });
    // A collapse that hides the selected node selects the collapsed node, as a desktop tree view
    // does; the change is reported like any other.
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* collapsed) {
        for (QTreeWidgetItem* node = TreeView1->currentItem(); node; node = node->parent()) {
            if (node->parent() == collapsed) {
                TreeView1->setCurrentItem(collapsed);
                break;
            }
        }
    });
    treeChangeDelay_->OnTimeout = [this] { (this->*OnTreeChange)(TreeView1->currentItem()); };
}

void THlavni::FillCatalogue() {
    QFile file(QStringLiteral(":/catalogue.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw plat::Error("Nelze načíst katalog sbírky.");
    const auto catalogue = browser::ParseCatalogue(QString::fromUtf8(file.readAll()));

    QIcon icon(QStringLiteral(":/images/FolderClosed.png"));
    // Every node shows the open folder while it is selected.
    icon.addFile(QStringLiteral(":/images/FolderOpen.png"), QSize(), QIcon::Selected);

    std::vector<QTreeWidgetItem*> parents;
    nodes_.reserve(catalogue.size());
    for (const auto& node : catalogue) {
        parents.resize(static_cast<size_t>(node.level));
        auto* item = parents.empty() ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents.back());
        item->setText(0, node.text);
        item->setIcon(0, icon);
        nodes_.push_back(item);
        parents.push_back(item);
    }
}

void THlavni::OnChangeTree(QTreeWidgetItem* node) {
    if (Closing) return;
    albumFolder_.clear();
    Obrazky->setUpdatesEnabled(false);
    if (Obrazky->count() > 0) Obrazky->clear();
    const QString text = node ? node->text(0) : QString();
    for (const Album& album : kAlbums) {
        if (text != QLatin1String(album.node)) continue;
        albumFolder_ = programFolder_ + QLatin1String(album.folder);
        for (int i = 1; i <= kAlbumPictures; ++i) {
            Obrazky->addItem(QStringLiteral("%1%2.jpm").arg(QLatin1String(album.stem)).arg(i, 2, 10, QLatin1Char('0')));
        }
        Obrazky->setCurrentRow(0);
        break;
    }
    Obrazky->setUpdatesEnabled(true);
    LoadPicture();
}

void THlavni::SwallowTreeChange(QTreeWidgetItem*) { OnTreeChange = &THlavni::OnChangeTree; }

void THlavni::SelectTreeNodeQuietly(QTreeWidgetItem* node, bool collapseFirst) {
    OnTreeChange = &THlavni::SwallowTreeChange;
    TreeView1->setUpdatesEnabled(false);
    if (collapseFirst) TreeView1->collapseAll();
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);  // opens its ancestors
    TreeView1->setUpdatesEnabled(true);
    // No pending report means the node was current already: nothing to swallow.
    if (!treeChangeDelay_->IsActive()) OnTreeChange = &THlavni::OnChangeTree;
}

void THlavni::LoadPicture() {
    if (Obrazky->count() == 0) {
        Splitter1->setOpaqueResize(false);
        Obrazek->hide();
    } else {
        if (!Splitter1->opaqueResize()) Splitter1->setOpaqueResize(true);
        try {
            QListWidgetItem* item = Obrazky->currentItem();
            if (!item || !item->isSelected()) throw plat::Error("Není vybrán žádný obrázek.");
            const QString path = albumFolder_ + item->text();
            LoadedPicture = plat::LoadPictureFile(path);
            LoadedPath = path;
        } catch (const plat::Error&) {
            // The load is abandoned: picture, ranges, layout and label stay as they were.
            if (quietLoadFailures_) return;
            const auto answer = plat::MessageService::Get().Show(
                QString::fromUtf8(kLoadFailedText), QString::fromUtf8(kLoadFailedCaption),
                plat::MessageButtons::YesNo, plat::MessageIcon::None);
            if (answer == plat::MessageAnswer::Yes) Obrazek->hide();
            return;
        }
    }
    PictureReady = false;
    ScrollBox1->SetRanges(LoadedPicture.Width(), LoadedPicture.Height());
    ScrollBox1->SetScrollPos(0, 0);
    LayoutPicture(LoadedPicture);
    Obrazek->SetPicture(LoadedPicture);
    if (Obrazek->isHidden() && Obrazky->count() > 0) Obrazek->show();
    repaint();
    PictureReady = true;
    PaintBackground();
    poradi->setText(QStringLiteral("%1/%2").arg(Obrazky->count() > 0 ? Obrazky->currentRow() + 1 : 0).arg(Obrazky->count()));
    poradi->adjustSize();
    // For the end-to-end tests (PROHLIZEC_E2E=1): every label set, also to the same text.
    if (qgetenv("PROHLIZEC_E2E") == "1") {
        std::printf("label %s\n", qPrintable(poradi->text()));
        std::fflush(stdout);
    }
}

void THlavni::OnClickObr() { LoadPicture(); }

void THlavni::LayoutPicture(const plat::Bitmap& picture) {
    const auto layout = browser::LayoutPictureRect(ScrollBox1->Measures(), picture.Width(),
                                                   picture.Height(), ActualSize);
    ScrollBox1->Apply(layout);
    SpareWidth = layout.spareWidth;
    SpareHeight = layout.spareHeight;
    ShownLeft = layout.left;
    ShownTop = layout.top;
}

void THlavni::PaintBackground() {
    if (!PictureReady) return;
    PaintBox1->repaint();
}

void THlavni::PaintViewBackground(QPainter& p) {
    // Texture and ShiftedTile are released on close; PictureReady is cleared with them.
    if (!PictureReady || Texture.IsEmpty()) return;
    BackgroundState state;
    state.pictureReady = PictureReady;
    state.listEmpty = Obrazky->count() == 0;
    state.spareWidth = SpareWidth;
    state.spareHeight = SpareHeight;
    state.shownLeft = ShownLeft;
    state.shownTop = ShownTop;
    state.pictureWidth = Obrazek->width();
    state.pictureHeight = Obrazek->height();
    state.paintBoxWidth = PaintBox1->width();
    state.paintBoxHeight = PaintBox1->height();
    PainterTileTarget target(p, state.paintBoxWidth, state.paintBoxHeight);
    ::PaintBackground(target, Texture, ShiftedTile, state);
}

void THlavni::OnClose() {
    Closing = true;
    PictureReady = false;
    Texture = plat::Bitmap();
    ShiftedTile = plat::Bitmap();
}

void THlavni::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
}

bool THlavni::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && Label1->rect().contains(me->position().toPoint())) Label1Click();
    }
    // Pointer events of the controls that drag the window (the tree only resets the buttons).
    const bool dragSurface = watched == Panel1 || watched == dole || watched == PaintBox1 || watched == Obrazek;
    if (dragSurface || watched == TreeView1->viewport()) {
        // Only mouse events may be viewed as such: the same controls receive every other kind.
        const auto mousePos = [event] {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            return QPoint(int(p.x()), int(p.y()));
        };
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (dragSurface) FMouseDown(mousePos().x(), mousePos().y());
                break;
            case QEvent::MouseMove:
                FMouseMove(mousePos().x(), mousePos().y());
                break;
            case QEvent::MouseButtonRelease:
                if (dragSurface) FMouseUp();
                break;
            default:
                break;
        }
    }
    // A key press reaches the application once on its native window before it is forwarded
    // to the focus widget (and perhaps its parents): act on that first delivery only.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        return AppMessage(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
void CollapseAll(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) CollapseAll(node->child(i));
    node->setExpanded(false);
}
}  // namespace

bool THlavni::AppMessage(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            if (QApplication::focusWidget() != Obrazky) return false;
            TreeView1->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            bool handled = false;
            if (QApplication::focusWidget() == Obrazky) {
                ShowPromotionalScreen();
                handled = true;
            }
            // Asked again: the screen may have moved the focus.
            if (QApplication::focusWidget() == TreeView1) {
                if (QTreeWidgetItem* node = TreeView1->currentItem()) {
                    if (node->childCount() == 0) {
                        Obrazky->setFocus();
                    } else if (node->isExpanded()) {
                        CollapseAll(node);
                    } else {
                        node->setExpanded(true);
                    }
                }
                handled = true;
            }
            return handled;
        }
        case Qt::Key_F1:
            ShowPromotionalScreen();
            return false;  // dispatched as usual afterwards
        default:
            return false;
    }
}

void THlavni::OnResize() {
    LayoutPicture(Obrazek->Picture());
    PaintBackground();
    repaint();
}

void THlavni::OnMovedSplit() {
    LayoutPicture(Obrazek->Picture());
    PaintBackground();
    SplitterMoving = false;
}

void THlavni::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChrome();
    OnResize();
}

QWidget* THlavni::Frame() const { return frame_; }

int THlavni::PictureCount() const { return Obrazky->count(); }
plat::Bitmap THlavni::DecodedPicture(const QString& path) const {
    return !LoadedPicture.IsEmpty() && path == LoadedPath ? LoadedPicture : plat::Bitmap();
}
int THlavni::SelectedPicture() const { return Obrazky->currentRow(); }
QString THlavni::PictureText(int index) const {
    const QListWidgetItem* item = Obrazky->item(index);
    return item ? item->text() : QString();
}

void THlavni::PickRandomPicture() {
    QTreeWidgetItem* node = nodes_.at(plat::Random(100) <= 50 ? 1 : 2);
    const QScopedValueRollback quiet(quietLoadFailures_, true);
    SelectTreeNodeQuietly(node);
    OnChangeTree(node);
    const int n = Obrazky->count();
    Obrazky->setCurrentRow(n != 0 ? plat::Random(n) : 0);
}

PuzzleHost::Choice THlavni::CurrentChoice() const {
    const auto node = std::find(nodes_.begin(), nodes_.end(), TreeView1->currentItem());
    return {node == nodes_.end() ? -1 : int(node - nodes_.begin()), Obrazky->currentRow()};
}

// As PickRandomPicture does, without the draws: the album refilled, the picture selected.
void THlavni::RestoreChoice(const Choice& choice) {
    if (choice.node < 0 || choice.node >= int(nodes_.size())) return;
    QTreeWidgetItem* node = nodes_[size_t(choice.node)];
    const QScopedValueRollback quiet(quietLoadFailures_, true);
    SelectTreeNodeQuietly(node);
    OnChangeTree(node);
    Obrazky->setCurrentRow(choice.picture);
}

void THlavni::ShowPromotionalScreen() {
    if (PromotionalScreenOverride) {
        PromotionalScreenOverride();
        return;
    }
    // Owned by the application, not by this window: every screen lives until the program
    // ends (the deferred deletes run as the event loop finishes).
    auto* screen = new TSplashScreen(nullptr);
    connect(qApp, &QCoreApplication::aboutToQuit, screen, &QObject::deleteLater);
    SplashScreen = screen;
    screen->exec();
    screen->hide();
    screen->close();
}

void THlavni::BuildChrome() {
    using browser::TImageButton;
    struct ButtonPlace {
        TImageButton** field;
        int left;
        bool right;
        const char* hint;
    };
    const ButtonPlace places[] = {
        {&zpet, 1, false, "Zpět"},
        {&vpred, 43, false, "Vpřed"},
        {&cela, 84, false, "Celá obrazovka"},
        {&skutecny_prep, 128, false, "Skutečný rozměr"},
        {&puzzle, 172, false, "Puzzle"},
        {&help, 431, true, "Nápověda"},
        {&minimize, 473, true, "Minimalizovat"},
        {&maximize, 516, true, "Maximalizovat"},
        {&exit, 560, true, "Zavřít"},
    };
    for (const ButtonPlace& place : places) {
        auto* button = new TImageButton(Panel1, place.left, place.right, QString::fromUtf8(place.hint));
        button->OnMouseMove = [this](TImageButton* b) { ImMouseMove(b); };
        button->OnMouseDown = [this](TImageButton* b) { ImMouseDown(b); };
        button->OnClick = [this](TImageButton* b) { ImOnClick(b); };
        *place.field = button;
    }

    Label1 = new QLabel(QString::fromLatin1(TSplashScreen::kMakerAddress), dole);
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
    for (auto* b : {zpet, vpred, cela, skutecny_prep, puzzle, help, minimize, maximize, exit}) {
        b->move(browser::ButtonLeft(b->DesignLeft, b->RightAnchored, Panel1->width()), 1);
    }
    // Anchored to the bottom right of the status panel.
    Label1->move(dole->width() - Label1->width() - 8, dole->height() - Label1->height() - 8);
}

void THlavni::FMouseDown(int x, int y) {
    if (isMaximized() || isMinimized()) return;
    Dragging = true;
    DragStartX = x;
    DragStartY = y;
    // The window system moves the window from the press point on where it can (on Wayland
    // nothing else moves it); the drag is then its own, and the moves below never see it.
    if (QWindow* native = windowHandle(); native && native->startSystemMove()) Dragging = false;
}

void THlavni::FMouseMove(int x, int y) {
    if (Dragging) {
        // The pressed control keeps the pointer, so x and y stay in its coordinates.
        const QPoint at = pos();
        move(at.x() + x - DragStartX, at.y() + y - DragStartY);
    } else {
        ResetButtonImages();
    }
}

void THlavni::FMouseUp() { Dragging = false; }

void THlavni::ResetButtonImages() {
    const std::pair<browser::TImageButton*, int> normal[] = {
        {maximize, isMaximized() ? 16 : 18}, {help, 4}, {zpet, 14}, {vpred, 8}, {skutecny_prep, 12},
        {cela, 0}, {puzzle, 6}, {minimize, 10}, {exit, 2},
    };
    for (auto [button, image] : normal) {
        if (button->Tag == 0) continue;
        button->DrawImage(image);
        button->Tag = 0;
    }
}

void THlavni::ImMouseMove(browser::TImageButton* sender) {
    if (sender->Tag != 0) return;  // already lit or pressed: moving within it redraws nothing
    ResetButtonImages();
    int lit;
    if (sender == maximize) lit = isMaximized() ? 17 : 19;
    else if (sender == help) lit = 5;
    else if (sender == zpet) lit = 15;
    else if (sender == vpred) lit = 9;
    else if (sender == skutecny_prep) lit = 13;
    else if (sender == cela) lit = 1;
    else if (sender == puzzle) lit = 7;
    else if (sender == minimize) lit = 11;
    else lit = 3;
    sender->DrawImage(lit);
    sender->Tag = 1;
}

void THlavni::ImMouseDown(browser::TImageButton* sender) {
    if (sender != exit || sender->Tag == 2) return;
    sender->DrawImage(2);
    sender->Tag = 2;
}

void THlavni::ImOnClick(browser::TImageButton* sender) {
    if (sender == help || sender == cela) {
        ShowPromotionalScreen();
    } else if (sender == exit) {
        close();
    } else if (sender == minimize) {
        showMinimized();
    } else if (sender == maximize) {
        if (isMinimized()) return;
        if (isMaximized()) {
            maximize->DrawImage(18);
            showNormal();
            maximize->setToolTip(QStringLiteral("Maximalizovat"));
        } else {
            maximize->DrawImage(16);
            showMaximized();
            maximize->setToolTip(QStringLiteral("Obnovit"));
        }
    } else if (sender == puzzle) {
        PuzzleCommand();
    } else if (sender == skutecny_prep) {
        ActualSize = !ActualSize;
        // The hint names what the next click does.
        skutecny_prep->setToolTip(ActualSize ? QStringLiteral("Zarovnat do okna") : QString::fromUtf8("Skutečný rozměr"));
        LayoutPicture(Obrazek->Picture());
        Obrazky->setFocus();
        repaint();
    } else if (sender == vpred) {
        if (Obrazky->currentRow() < Obrazky->count() - 1) {
            Obrazky->setCurrentRow(Obrazky->currentRow() + 1);
            LoadPicture();
        }
    } else if (sender == zpet) {
        if (Obrazky->currentRow() > 0) {
            Obrazky->setCurrentRow(Obrazky->currentRow() - 1);
            LoadPicture();
        }
    }
}

void THlavni::Label1Click() {
    plat::ShellService::Get().OpenUrl(QString::fromLatin1(TSplashScreen::kMakerAddress));
}

void THlavni::ObrazkyDblClick() { ShowPromotionalScreen(); }

void THlavni::PuzzleCommand() {
    if (!PuzzleStart(*this)) return;  // refused: the browser stays as it was
    AfterPuzzle();
}

void THlavni::AfterPuzzle() {
    // The game's new-game command may have chosen another album and picture.
    if (QTreeWidgetItem* node = TreeView1->currentItem()) SelectTreeNodeQuietly(node, true);
    LoadPicture();
    plat::CursorService::Get().SetCursor(plat::crDefault);
}
