#include "Okno1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Catalogue.h"
#include "PictureList.h"
#include "PictureView.h"
#include "Splitter.h"
#include "Tiling.h"
#include "WindowFrame.h"
#include "splash/Splash.h"
#include "platform/Errors.h"
#include "platform/JpegImage.h"
#include "platform/PictureFormats.h"
#include "platform/Random.h"
#include "platform/Services.h"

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

THlavni::THlavni(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
    // Code run during construction may already reach the window through Hlavni.
    Hlavni = this;
    try {
        BuildControls();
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

        frame_ = new browser::TWindowFrame(this);
        frame_->Enabled = [this] { return !isMaximized() && !isMinimized(); };

        programFolder_ = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        FillCatalogue();
        // Node 1 is the first demonstration album; its report arrives 500 ms after the loop runs.
        if (nodes_.size() > 1) {
            TreeView1->setCurrentItem(nodes_[1]);
            TreeView1->scrollToItem(nodes_[1]);
        }
        ActualSize = false;
        Closing = false;
    } catch (...) {
        Hlavni = nullptr;
        throw;
    }
}

THlavni::~THlavni() {
    qApp->removeEventFilter(this);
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

    treeChangeDelay_.setSingleShot(true);
    treeChangeDelay_.setInterval(500);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { treeChangeDelay_.start(); });
    connect(&treeChangeDelay_, &QTimer::timeout, this,
            [this] { (this->*OnTreeChange)(TreeView1->currentItem()); });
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

void THlavni::SelectTreeNodeQuietly(QTreeWidgetItem* node) {
    OnTreeChange = &THlavni::SwallowTreeChange;
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    if (!treeChangeDelay_.isActive()) OnTreeChange = &THlavni::OnChangeTree;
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
            LoadedPicture = plat::LoadPictureFile(albumFolder_ + item->text());
        } catch (const plat::Error&) {
            // The load is abandoned: picture, ranges, layout and label stay as they were.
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
    OnResize();
}

int THlavni::PictureCount() const { return Obrazky->count(); }
int THlavni::SelectedPicture() const { return Obrazky->currentRow(); }
QString THlavni::PictureText(int index) const {
    const QListWidgetItem* item = Obrazky->item(index);
    return item ? item->text() : QString();
}

void THlavni::PickRandomPicture() {
    QTreeWidgetItem* node = nodes_.at(plat::Random(100) <= 50 ? 1 : 2);
    SelectTreeNodeQuietly(node);
    OnChangeTree(node);
    const int n = Obrazky->count();
    Obrazky->setCurrentRow(n != 0 ? plat::Random(n) : 0);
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
