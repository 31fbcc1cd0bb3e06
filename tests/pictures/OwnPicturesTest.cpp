#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "PictureFiles.h"
#include "Wait.h"
#include "pictures/OwnPictures.h"

using namespace pictures;
using namespace pictures::test;
using Phase = OwnPictures::Phase;

namespace {

// The real decoder, counting its decodes by file; a file on hold waits until it is let go.
class CountingDecoder {
public:
    PictureLoader::Decoder Decoder() const {
        return [state = state_](const PictureRequest& r, const std::atomic<bool>* cancel, const Admit& admit) {
            {
                std::unique_lock lock(state->mutex);
                ++state->decodes[r.path];
                state->changed.wait(lock, [&] { return !state->held.count(r.path) || (cancel && cancel->load()); });
            }
            return DecodePicture(r, cancel, admit);
        };
    }
    int Decodes(const QByteArray& path) const {
        std::lock_guard lock(state_->mutex);
        return state_->decodes[path];
    }
    void Hold(const QByteArray& path) {
        std::lock_guard lock(state_->mutex);
        state_->held.insert(path);
    }
    void LetGo(const QByteArray& path) {
        std::lock_guard lock(state_->mutex);
        state_->held.erase(path);
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<QByteArray, int> decodes;
        std::set<QByteArray> held;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Arrival {
    OwnArrival kind;
    QSize decoded;
};

// A folder of three pictures of sizes that tell them apart once decoded, and a view whose box a
// test sets.
class OwnPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir("Výlet");
        folder = QFile::encodeName(dir.filePath("Výlet"));
        const struct {
            const char* name;
            QSize size;
        } pictures[] = {{"IMG_1.jpg", {640, 480}}, {"IMG_2.jpg", {480, 640}}, {"IMG_10.jpg", {800, 400}}};
        for (const auto& p : pictures) {
            WriteFile(QFile::decodeName(folder + '/' + p.name), Encoded(Quadrants(p.size.width(), p.size.height()), "JPEG"));
            files.push_back(folder + '/' + p.name);
        }
        own = std::make_unique<OwnPictures>(OwnPictures::View{[this] { return box; }, nullptr}, decoder.Decoder());
        QObject::connect(own.get(), &OwnPictures::Arrived, [this](OwnArrival kind, const DecodedPicture& p) {
            arrivals.push_back({kind, p.image.size()});
        });
        QObject::connect(own.get(), &OwnPictures::Failed, [this] { ++failures; });
        QObject::connect(own.get(), &OwnPictures::Sharpening, [this](bool on) { sharpening.push_back(on); });
        QObject::connect(own.get(), &OwnPictures::NodeListed, [this](int node) { listed.push_back(node); });
    }
    bool ArrivalsReach(size_t n) { return WaitFor([&] { return arrivals.size() >= n; }); }

    QTemporaryDir dir;
    QByteArray folder;
    std::vector<QByteArray> files;  // in natural order
    CountingDecoder decoder;
    QSize box{160, 120};
    std::unique_ptr<OwnPictures> own;
    std::vector<Arrival> arrivals;
    int failures = 0;
    std::vector<bool> sharpening;
    std::vector<int> listed;
};

}  // namespace

// A folder named at start: listed at once, its first picture shown as soon as it is decoded, ahead
// of the list; the list, when it comes, finds both in hand and nothing is done twice.
TEST_F(OwnPicturesTest, AFolderNamedAtStartShowsItsFirstPictureAheadOfTheList) {
    EXPECT_EQ(own->Open({{folder, true}}, /*atStart=*/true), (OwnSelection{0, {}}));
    EXPECT_EQ(own->CurrentPhase(), Phase::Given);
    ASSERT_TRUE(ArrivalsReach(1));
    EXPECT_EQ(arrivals[0].kind, OwnArrival::Given);
    EXPECT_EQ(arrivals[0].decoded, QSize(160, 120));  // 2/8 of 640x480
    EXPECT_EQ(own->CurrentPhase(), Phase::Given);

    const auto list = own->Enter(0);  // the tree's report
    ASSERT_TRUE(list);
    EXPECT_EQ(list->names, QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
    EXPECT_EQ(list->paths, files);
    EXPECT_EQ(list->selected, 0);
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);
    own->Show(0);
    ASSERT_EQ(arrivals.size(), 2u);  // at once, from what was decoded
    EXPECT_EQ(arrivals[1].kind, OwnArrival::Listed);
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);
    EXPECT_EQ(decoder.Decodes(files[0]), 1);
    EXPECT_TRUE(listed.empty());  // nobody waited for the listing
}

// A second start with a folder: the picture on screen stays while the folder is listed, and the
// new one replaces it once it can be shown.
TEST_F(OwnPicturesTest, AFolderOpenedLaterKeepsThePictureOnScreenUntilItsOwnComes) {
    const QByteArray single = QFile::encodeName(dir.filePath("single.png"));
    WriteFile(QFile::decodeName(single), Encoded(Quadrants(64, 48), "PNG"));
    own->Open({{single, false}}, false);
    ASSERT_TRUE(own->Enter(0));
    own->Show(0);
    ASSERT_TRUE(ArrivalsReach(1));
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);

    decoder.Hold(files[0]);
    EXPECT_EQ(own->Open({{folder, true}}, false), (OwnSelection{1, {}}));
    EXPECT_FALSE(own->Enter(1));  // being listed
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);
    ASSERT_TRUE(WaitFor([&] { return listed == std::vector<int>{1}; }));
    ASSERT_TRUE(own->Enter(1));
    own->Show(0);
    EXPECT_EQ(own->CurrentPhase(), Phase::Decoding);
    EXPECT_EQ(arrivals.size(), 1u);
    decoder.LetGo(files[0]);
    ASSERT_TRUE(ArrivalsReach(2));
    EXPECT_EQ(arrivals[1].kind, OwnArrival::Listed);
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);
}

// The user moves on before a picture is decoded: only the last one asked for arrives, and one
// that cannot be read says so while what is on screen stays.
TEST_F(OwnPicturesTest, OnlyThePictureStillWantedArrivesAndAFailureLeavesTheShownOne) {
    const QSize first(160, 120), second(120, 160), third(200, 100);  // as decoded for the box
    decoder.Hold(files[1]);
    own->Open({{folder, true}}, false);
    EXPECT_FALSE(own->Enter(0));
    ASSERT_TRUE(WaitFor([&] { return !listed.empty(); }));
    ASSERT_TRUE(own->Enter(0));
    own->Show(0);
    ASSERT_TRUE(ArrivalsReach(1));
    EXPECT_EQ(arrivals[0].decoded, first);

    own->Show(1);  // held
    own->Show(2);
    ASSERT_TRUE(ArrivalsReach(2));
    EXPECT_EQ(arrivals[1].decoded, third);
    WriteFile(QFile::decodeName(files[0]), "no picture any more");
    decoder.LetGo(files[1]);
    ASSERT_TRUE(WaitFor([&] { return decoder.Decodes(files[1]) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(arrivals.size(), 2u);
    own->Show(1);  // decoded ahead meanwhile, as the neighbour of the third
    ASSERT_TRUE(ArrivalsReach(3));
    EXPECT_EQ(arrivals[2].decoded, second);

    own->Show(0);
    ASSERT_TRUE(WaitFor([&] { return failures == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);  // the second stays on screen
}

// A bigger view (or actual size) needs the picture on screen decoded larger: shown scaled up
// meanwhile, swapped in when it comes; a smaller box again needs nothing.
TEST_F(OwnPicturesTest, APictureDecodedSmallerThanTheViewNeedsIsSharpened) {
    own->Open({{files[0], false}}, false);
    ASSERT_TRUE(own->Enter(0));
    own->Show(0);
    ASSERT_TRUE(ArrivalsReach(1));
    own->Relayout();
    EXPECT_TRUE(sharpening.empty());

    box = QSize(320, 240);
    own->Relayout();
    EXPECT_EQ(own->CurrentPhase(), Phase::Sharpening);
    own->Relayout();  // asked already
    ASSERT_TRUE(ArrivalsReach(2));
    EXPECT_EQ(arrivals[1].kind, OwnArrival::Sharper);
    EXPECT_EQ(arrivals[1].decoded, QSize(320, 240));
    EXPECT_EQ(sharpening, std::vector<bool>({true, false}));
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);

    box = QSize(100, 100);
    own->Relayout();
    box = QSize();  // actual size
    own->Relayout();
    ASSERT_TRUE(ArrivalsReach(3));
    EXPECT_EQ(arrivals[2].decoded, QSize(640, 480));
    EXPECT_EQ(sharpening, std::vector<bool>({true, false, true, false}));
}

// The game plays the picture on screen when it covers the board; anything else is decoded.
TEST_F(OwnPicturesTest, TheGameGetsThePictureOnScreenWhenItCoversTheBoard) {
    box = QSize(640, 480);
    own->Open({{files[0], false}, {files[1], false}}, false);
    ASSERT_TRUE(own->Enter(0));
    own->Show(0);
    ASSERT_TRUE(ArrivalsReach(1));
    ASSERT_TRUE(WaitFor([&] { return decoder.Decodes(files[1]) == 1; }));  // the neighbour
    const std::atomic<bool> going{false};
    const auto onScreen = own->ForBoard(0, QSize(590, 577));
    EXPECT_FALSE(onScreen.decode);
    EXPECT_EQ(onScreen.held.Image().size(), QSize(640, 480));
    EXPECT_EQ(decoder.Decodes(files[0]), 1);
    const auto neighbour = own->ForBoard(1, QSize(590, 577));
    EXPECT_TRUE(neighbour.held.IsEmpty());
    EXPECT_EQ(decoder.Decodes(files[1]), 1) << "decoded by whoever runs the decode, not here";
    EXPECT_EQ(neighbour.decode(going).Image().size(), QSize(480, 640));
    EXPECT_EQ(decoder.Decodes(files[1]), 2);
    EXPECT_THROW(own->ForBoard(2, QSize(590, 577)).decode(going), plat::ImageError);
}

// Stepping through photos as fast as a key repeats: the next ones the way the user goes are
// decoded ahead (as many as are kept), and the one left behind is kept; one two steps behind is
// let go.
TEST_F(OwnPicturesTest, DecodesAheadTheWayTheUserGoes) {
    for (int i = 3; i < 8; ++i) {
        const QByteArray file = folder + "/IMG_" + QByteArray::number(10 + i) + ".jpg";
        WriteFile(QFile::decodeName(file), Encoded(Quadrants(64, 48), "JPEG"));
        files.push_back(file);  // IMG_13 … IMG_17, after IMG_10 in natural order
    }
    own->Open({{folder, true}}, false);
    EXPECT_FALSE(own->Enter(0));
    ASSERT_TRUE(WaitFor([&] { return !listed.empty(); }));
    ASSERT_TRUE(own->Enter(0));
    const auto decodedOnce = [&](std::initializer_list<int> pictures) {
        return WaitFor([&] {
            for (int i : pictures)
                if (decoder.Decodes(files[size_t(i)]) != 1) return false;
            return true;
        });
    };
    own->Show(3);
    ASSERT_TRUE(decodedOnce({3, 4, 5, 6, 2}));
    own->Show(4);  // on: one more ahead
    ASSERT_TRUE(decodedOnce({7}));
    own->Show(3);  // back: the way back is decoded ahead now
    ASSERT_TRUE(decodedOnce({1, 0}));
    ASSERT_TRUE(WaitFor([&] { return decoder.Decodes(files[2]) == 2; }));  // let go on the way on
    QCoreApplication::processEvents();
    for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(decoder.Decodes(files[size_t(i)]), 1) << i;
}

// A picture that cannot be shown at once: what is in hand of it is shown scaled up at once while
// it is decoded for the view; with nothing in hand the user is told to wait.
TEST_F(OwnPicturesTest, APictureNotReadyShowsWhatIsInHandOrSaysToWait) {
    std::vector<bool> waiting;
    QObject::connect(own.get(), &OwnPictures::Waiting, [&](bool on) { waiting.push_back(on); });
    own->Open({{folder, true}}, false);
    EXPECT_FALSE(own->Enter(0));
    ASSERT_TRUE(WaitFor([&] { return !listed.empty(); }));
    ASSERT_TRUE(own->Enter(0));
    decoder.Hold(files[0]);
    own->Show(0);
    EXPECT_EQ(waiting, std::vector<bool>{true});
    decoder.LetGo(files[0]);
    ASSERT_TRUE(ArrivalsReach(1));
    EXPECT_EQ(waiting, std::vector<bool>({true, false}));
    ASSERT_TRUE(WaitFor([&] { return own->InHand(1); }));  // ahead, for 160x120
    EXPECT_EQ(decoder.Decodes(files[1]), 1);

    box = QSize(320, 240);  // a bigger window
    decoder.Hold(files[1]);  // its decode for the bigger box does not come yet
    own->Relayout();
    ASSERT_TRUE(ArrivalsReach(2));
    own->Show(1);
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[2].kind, OwnArrival::Listed);
    EXPECT_EQ(arrivals[2].decoded, QSize(120, 160));  // what is in hand, at once
    EXPECT_EQ(own->CurrentPhase(), Phase::Sharpening);
    decoder.LetGo(files[1]);
    ASSERT_TRUE(ArrivalsReach(4));
    EXPECT_EQ(arrivals[3].kind, OwnArrival::Sharper);
    EXPECT_EQ(arrivals[3].decoded, QSize(180, 240));
    EXPECT_EQ(own->CurrentPhase(), Phase::Shown);
    EXPECT_EQ(waiting.size(), 2u);
}

// More single files given than came (a second start's message holds only so many): said as the
// list's own cut is, once, when their node is next entered.
TEST_F(OwnPicturesTest, SingleFilesLeftOutAreSaidOnceAsTheListsOwnCutIs) {
    const QString tooMany = TooManyPicturesText(plat::kMaxListedPictures);
    own->Open({{files[0], false}}, false);
    EXPECT_EQ(own->Enter(0)->notice, QString());
    own->Open({{files[1], false}}, false, /*leftOut=*/3);
    EXPECT_EQ(own->Enter(0)->notice, tooMany);
    EXPECT_EQ(own->Enter(0)->notice, QString());
    EXPECT_EQ(own->Enter(0)->paths, std::vector<QByteArray>({files[0], files[1]}));
}
