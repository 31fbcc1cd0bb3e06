#include "browser/Okno1.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/AnimationPlayer.h"
#include "browser/Panel.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "browser/WindowFrame.h"
#include "browser_core/BrowserGeometry.h"
#include "browser_core/Catalogue.h"
#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"
#include "platform_core/ProgramFolder.h"
#include "platform_desktop/EarlyShow.h"
#include "platform_desktop/FixedPalette.h"
#include "pictures/OwnPictures.h"
#include "pictures/PictureLoader.h"

THlavni* Hlavni = nullptr;
TSplashScreen* SplashScreen = nullptr;

namespace {
const QColor kSilver(192, 192, 192);
}  // namespace

// Out of line: the loader is known here.
THlavni::StartUp::StartUp() = default;
THlavni::StartUp::StartUp(StartUp&&) noexcept = default;
THlavni::StartUp::~StartUp() = default;

THlavni::THlavni(QWidget* parent, plat::Clock& clock, StartUp start)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), clock_(clock), treeChangeDelay_(clock.MakeTimer("tree")) {
    treeChangeDelay_->SetSingleShot(true);
    treeChangeDelay_->SetInterval(kTreeChangeDelay);
    // Code run during construction may already reach the window through Hlavni.
    Hlavni = this;
    try {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->size() : QSize(800, 600);
        const auto place = browser::MainWindowPlacement(screenSize.width(), screenSize.height());
        setGeometry(place.left, place.top, place.width, place.height);
        if (start.showWhileBuilding) show();
        BuildOwnPictures();
        // A photo takes longer to decode than the window to build (one for the whole screen, set
        // going before the window, serves). It is shown once the window is.
        if (!start.picture.isEmpty())
            own_->ExpectGiven(start.picture, browser::DevicePixelSize(size(), devicePixelRatioF()),
                              std::move(start.loader));
        if (!start.folder.isEmpty()) own_->ExpectGivenFolder(start.folder, std::move(start.lister));

        BuildControls();
        player_ = std::make_unique<browser::TAnimationPlayer>(clock_, [this](const QImage& frame) { Obrazek->SetPicture(frame); });
        // The sizing frame goes around the controls, on top of them.
        frame_ = new browser::TWindowFrame(this, [this] { return !isMaximized() && !isMinimized(); });
        frame_->setObjectName(QStringLiteral("frame"));
        loadedPicture_ = QImage();
        if (start.showWhileBuilding) plat::ShowControlsMadeSinceShown(*this);
        Splitter2->setSizes({place.treeHeight, std::max(1, place.height - place.treeHeight)});

        // Key presses of every window pass through AppMessage first.
        qApp->installEventFilter(this);

        texture_ = plat::Bitmap(plat::ReadResourceImage(QStringLiteral(":/images/Texture.png")));
        if (texture_.IsEmpty()) throw plat::Error("Chybí textura pozadí.");
        shiftedTile_ = plat::Bitmap(texture_.Width(), texture_.Height());
        // Whatever no control covers shows the texture.
        QPalette windowPalette = palette();
        windowPalette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(texture_.Image())));
        setPalette(windowPalette);

        SetProgramFolder(plat::ProgramFolder());
        FillCatalogue();
        if (start.showWhileBuilding) {
            // Its resizes came before the controls: they are laid out and placed now, so that
            // the first album's picture is decoded ahead for the view's real size.
            layout()->activate();
            PlaceChrome();
        }
        // Node 1 is the first demonstration album; its report arrives 500 ms after the loop runs.
        if (nodes_.size() > 1) {
            TreeView1->setCurrentItem(nodes_[1]);
            TreeView1->scrollToItem(nodes_[1]);
        }
        ResetButtonImages();
        // Files and folders dropped from a file manager open as pictures of one's own.
        setAcceptDrops(true);
        view_.ActualSize = false;
        view_.Closing = false;
        built_ = true;
    } catch (...) {
        Hlavni = nullptr;
        throw;
    }
}

THlavni::~THlavni() {
    qApp->removeEventFilter(this);
    // The tree goes with the widget, after the delay: from here on its changes start nothing.
    disconnect(TreeView1, nullptr, this, nullptr);
    treeChangeDelay_->OnTimeout = nullptr;
    if (Hlavni == this) Hlavni = nullptr;
}

void THlavni::SetProgramFolder(const QString& folder) {
    programFolder_ = folder;
    source_ = std::make_unique<browser::AlbumTableSource>(folder);
}

namespace {
// The desktop's sans font at the window's 11 pixels.
QFont WindowFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}
}  // namespace

std::vector<QFont> THlavni::Fonts() { return {WindowFont(), browser::PictureListFont(WindowFont())}; }

void THlavni::BuildControls() {
    // The controls draw in fixed colours, whatever the desktop's scheme.
    setPalette(plat::FixedPalette());
    setFont(WindowFont());
    setMinimumWidth(kMinWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new TPanel(this, kSilver);
    Panel1->setFixedHeight(kPanel1Height);
    column->addWidget(Panel1);

    Splitter1 = new browser::TSplitter(Qt::Horizontal, this);
    column->addWidget(Splitter1, 1);

    const QPalette fixed = palette();
    Panel2 = new TPanel(Splitter1, fixed.color(QPalette::Button));
    Panel2->setMinimumSize(1, 1);
    // The tree and the list draw their frames from the window colour: the plain one, not the
    // window's texture.
    QPalette leftPalette = Panel2->palette();
    leftPalette.setBrush(QPalette::Window, fixed.window());
    Panel2->setPalette(leftPalette);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    Splitter2 = new browser::TSplitter(Qt::Vertical, Panel2);
    Splitter2->setOpaqueResize(true);
    left->addWidget(Splitter2);

    BuildTree();
    Obrazky = new browser::TPictureList(Splitter2);
    Obrazky->setMinimumSize(1, 1);
    Obrazky->OnClick = [this] { OnClickObr(); };
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);

    BuildView();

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

    // Each control is found by its name, as the window's layout names it.
    const std::pair<QObject*, const char*> named[] = {
        {Panel1, "Panel1"},       {Panel2, "Panel2"},       {TreeView1, "TreeView1"}, {Splitter2, "Splitter2"},
        {Obrazky, "Obrazky"},     {Splitter1, "Splitter1"}, {ScrollBox1, "ScrollBox1"}, {PaintBox1, "PaintBox1"},
        {Obrazek, "Obrazek"},     {dole, "dole"},           {poradi, "poradi"},       {Label1, "Label1"},
    };
    for (auto [control, name] : named) control->setObjectName(QLatin1String(name));
}

void THlavni::BuildTree() {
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
    // The hidden header's own width never counts: without a size of its own it would measure
    // its title in a bold font, loaded for nothing.
    TreeView1->headerItem()->setSizeHint(0, QSize(0, 0));
    // White; the selection stays visible in the same colours when the tree loses the focus, as
    // the window's fixed palette has it.
    QPalette treePalette = TreeView1->palette();
    treePalette.setColor(QPalette::Base, Qt::white);
    TreeView1->setPalette(treePalette);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        treeChangeDelay_->Start();
        PrefetchNodePicture(current);
    });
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
    treeChangeDelay_->OnTimeout = [this] { (this->*onTreeChange_)(TreeView1->currentItem()); };
}

void THlavni::BuildView() {
    ScrollBox1 = new browser::TScrollBox(Splitter1);
    PaintBox1 = ScrollBox1->PaintBox();
    Obrazek = ScrollBox1->Image();
    PaintBox1->OnPaint = [this](QPainter& p) { PaintViewBackground(p); };
    Splitter1->setOpaqueResize(true);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kPanel2Width, 1000});
    Splitter1->OnCanResize = [this] { view_.SplitterMoving = true; };
    Splitter1->OnMoved = [this] { OnMovedSplit(); };
    ScrollBox1->OnResized = [this] {
        // While the splitter is dragged the view follows it live: re-lay out as it changes.
        if (view_.SplitterMoving) {
            LayoutShownPicture();
            PaintBackground();
        }
    };
    ScrollBox1->OnZoomWheel = [this](double notches, QPoint at) { ZoomBy(notches, at); };
}

void THlavni::FillCatalogue() {
    QFile file(QStringLiteral(":/catalogue.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw plat::Error("Nelze načíst katalog sbírky.");
    const auto catalogue = browser::ParseCatalogue(QString::fromUtf8(file.readAll()));

    QIcon icon(plat::ReadResourcePixmap(QStringLiteral(":/images/FolderClosed.png")));
    // Every node shows the open folder while it is selected.
    icon.addPixmap(plat::ReadResourcePixmap(QStringLiteral(":/images/FolderOpen.png")), QIcon::Selected);

    // Built apart from the tree and handed to it whole: the tree then takes in its 378 nodes
    // at once, not one by one.
    std::vector<QTreeWidgetItem*> parents;
    QList<QTreeWidgetItem*> roots;
    nodes_.reserve(catalogue.size());
    for (const auto& node : catalogue) {
        parents.resize(static_cast<size_t>(node.level));
        auto* item = parents.empty() ? new QTreeWidgetItem() : new QTreeWidgetItem(parents.back());
        if (parents.empty()) roots.append(item);
        item->setText(0, node.text);
        item->setIcon(0, icon);
        nodes_.push_back(item);
        parents.push_back(item);
    }
    TreeView1->addTopLevelItems(roots);
}
