#pragma once
// The pictures of one's own as the browser shows them, without widgets: the catalogue of what was
// opened, its folders listed off the GUI thread, and the picture asked for, on screen or made
// sharper, in one explicit phase. The window forwards to it and paints what it reports.
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pictures/FolderLister.h"
#include "pictures/OwnCatalogue.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLoader.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Deadline.h"

namespace pictures {

// What an arriving picture of one's own is: named at start (shown ahead of the list), the list's,
// or the one on screen decoded larger.
enum class OwnArrival { Given, Listed, Sharper };

class OwnPictures : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        None,        // no picture of one's own on screen or asked for
        Given,       // named at start (a file, or a folder's first picture): shown ahead of the list
        Decoding,    // the list's picture asked for; what is on screen stays until it comes
        Shown,       // the picture on screen is one's own
        Sharpening,  // it is shown scaled up while it is decoded larger
    };
    // What the view says: the box it fits a picture into (empty: actual size, in full), and the
    // frame it would stretch a picture to.
    struct View {
        std::function<QSize()> box;
        std::function<PictureLoader::Framer()> framer;
        // The box other pictures (the neighbours, another one asked for) will be shown in,
        // where it is not the one on screen's (a zoom of that picture); none: `box`.
        std::function<QSize()> otherBox = {};
    };

    // A node's pictures, for the list.
    struct NodeList {
        QString folder;  // ends in '/'
        QStringList names;
        std::vector<QByteArray> paths;
        int selected = 0;
        QString notice;  // to be said now, once: what was left out, or why nothing is listed
    };

    explicit OwnPictures(View view, PictureLoader::Decoder decoder = DecodePicture, QObject* parent = nullptr);
    ~OwnPictures() override;

    // Before the window is built: the file named first, decoded from now on for `box` (the whole
    // window's), by `loader` when that was set going already.
    void ExpectGiven(const QByteArray& file, QSize box, std::unique_ptr<PictureLoader> loader = nullptr);
    // The same for a folder named first: listed from now on, by `lister` when that was set going
    // already; its first picture is decoded as soon as it is found.
    void ExpectGivenFolder(const QByteArray& folder, std::unique_ptr<FolderLister> lister = nullptr);
    // Adds what the user gave to the catalogue and lists the folder to be shown; what to select.
    // At start the first picture is asked for ahead of the list (a folder's once it is listed),
    // once the event loop runs: by then the view has its size.
    // `leftOut`: more were given than came (a second start's message holds only so many): said
    // as the catalogue's own cut is, when the node of single files is next entered.
    OwnSelection Open(const std::vector<GivenPath>& given, bool atStart, int leftOut = 0);
    const std::vector<OwnNode>& Nodes() const { return catalogue_.Nodes(); }

    // The list now shows `node` (-1: none of ours): its pictures, or nothing while its folder is
    // being listed (NodeListed follows). From now on the list says what is shown.
    std::optional<NodeList> Enter(int node);
    // The list shows pictures of one's own.
    bool InList() const { return listed_ >= 0; }
    // Asks for picture `index` of the node entered: Arrived or Failed follows, before this
    // returns when it was decoded ahead.
    void Show(int index);
    // The view's box changed: a picture on screen decoded smaller than it now needs is shown
    // scaled up while it is decoded again (Sharpening), one that is big enough ends that.
    void Relayout();
    // The picture `index` of the node entered, to play, as the game takes it to its own thread:
    // the one on screen when it covers `board` (`held`), else a decode of it that reads nothing of
    // this object and throws the program's error when the picture cannot be had.
    struct BoardPicture {
        plat::Bitmap held;
        plat::PictureDecode decode;
    };
    BoardPicture ForBoard(int index, QSize board) const;

    Phase CurrentPhase() const { return phase_; }
    // Whether picture `index` of the node entered is decoded and kept, at whatever size.
    bool InHand(int index) const;

signals:
    void Arrived(pictures::OwnArrival arrival, const pictures::DecodedPicture& picture);
    // A given picture that fails is left for the list to report.
    void Failed();
    void Sharpening(bool on);
    // The picture asked for cannot be shown yet, and nothing of it is in hand.
    void Waiting(bool on);
    void NodeListed(int node);

private:
    struct Listing {
        std::vector<ListedPicture> pictures;
        QString notice;  // said once, when the node is first entered after its listing
    };

    PictureLoader& Loader();
    void Listen(std::unique_ptr<FolderLister> lister);
    void List(const QByteArray& folder);
    void OnFirstListed(const QByteArray& folder, const ListedPicture& first);
    void OnListed(const FolderListing& listing);
    void AskGiven();
    void OnLoaderShown(const PictureRequest& request, const DecodedPicture& picture);
    void EndSharpening();
    void EndWaiting();
    std::vector<PictureRequest> Neighbours(int index, QSize box, int step) const;
    QSize OtherBox() const;

    const View view_;
    const PictureLoader::Decoder decoder_;
    OwnCatalogue catalogue_;
    std::unique_ptr<PictureLoader> loader_;
    std::unique_ptr<FolderLister> lister_;
    std::map<QByteArray, Listing> listings_;  // by folder
    QByteArray listing_;                      // the folder being listed
    int awaited_ = -1;                        // the node the list waits for, once listed
    QByteArray pendingPicture_;               // to be selected once its node lists it
    QString filesNotice_;                     // said when the node of single files is next entered

    int listed_ = -1;  // the node the list shows
    std::vector<QByteArray> listedPaths_;
    int listedIndex_ = -1;  // the list's picture last asked for
    int step_ = 1;          // the way the user went to it: on (1) or back (-1)

    Phase phase_ = Phase::None;
    QByteArray givenFile_, givenFolder_;  // Given: named at start (one or the other)
    QByteArray asked_;                    // Given, Decoding: the file asked of the loader
    QByteArray shownFile_;                // the picture of one's own on screen, and its decode
    DecodedPicture shown_;
    QSize sharpeningBox_;  // Sharpening: the box it is decoded again for
};

}  // namespace pictures
