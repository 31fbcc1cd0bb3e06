#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "PictureFiles.h"
#include "Wait.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureLoader.h"
#include "platform_core/FittedFrame.h"

using namespace pictures;
using namespace pictures::test;

namespace {

// The full size equals the image size, so the picture counts as completely decoded and serves any
// box.
DecodedPicture Picture(int width, int height) {
    DecodedPicture d;
    d.image = QImage(width, height, QImage::Format_RGB32);
    d.fullSize = QSize(width, height);
    return d;
}

// Decodes nothing: each decode waits until the test lets it finish (or, unless told otherwise,
// until it is cancelled), so the test decides what is under way at every moment. It first asks
// for the memory of its picture (4x3 unless told otherwise) and ends at once when refused.
class GatedDecoder {
public:
    explicit GatedDecoder(bool honourCancel = true) : state_(std::make_shared<State>()) {
        state_->honourCancel = honourCancel;
    }
    PictureLoader::Decoder Decoder() const {
        return [state = state_](const PictureRequest& r, const std::atomic<bool>* cancel, const Admit& admit) {
            std::unique_lock lock(state->mutex);
            state->started.push_back(r.path);
            const QSize size = state->sizes.count(r.path) ? state->sizes[r.path] : QSize(4, 3);
            if (admit && !admit(int64_t(size.width()) * size.height() * 4)) {
                state->refused.push_back(r.path);
                DecodedPicture d;
                d.error = DecodeError::OverBudget;
                return d;
            }
            for (;;) {
                if (state->released.erase(r.path)) return Picture(size.width(), size.height());
                if (state->honourCancel && cancel->load()) {
                    DecodedPicture d;
                    d.error = DecodeError::Cancelled;
                    return d;
                }
                state->changed.wait_for(lock, std::chrono::milliseconds(1));
            }
        };
    }
    void Release(const QByteArray& path) {
        std::lock_guard lock(state_->mutex);
        state_->released.insert(path);
        state_->changed.notify_all();
    }
    std::vector<QByteArray> Started() const {
        std::lock_guard lock(state_->mutex);
        return state_->started;
    }
    void SetSize(const QByteArray& path, QSize size) {
        std::lock_guard lock(state_->mutex);
        state_->sizes[path] = size;
    }
    std::vector<QByteArray> Refused() const {
        std::lock_guard lock(state_->mutex);
        return state_->refused;
    }
    bool WaitStarted(size_t count) const { return WaitFor([&] { return Started().size() >= count; }); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<QByteArray> started, refused;
        std::multiset<QByteArray> released;
        std::map<QByteArray, QSize> sizes;
        bool honourCancel = true;
    };
    std::shared_ptr<State> state_;
};

PictureRequest At(const char* path) { return {path, {100, 100}}; }

QByteArrayList ShownPaths(const QSignalSpy& spy) {
    QByteArrayList paths;
    for (const QList<QVariant>& call : spy) paths << call[0].value<PictureRequest>().path;
    return paths;
}

}  // namespace

Q_DECLARE_METATYPE(pictures::PictureRequest)

TEST(PictureCache, KeepsTheShownPictureAndItsNeighboursOnly) {
    PictureCache cache;
    EXPECT_TRUE(cache.SetWanted(At("b"), {At("c"), At("a")}).empty());
    EXPECT_TRUE(cache.Insert("a", Picture(4, 3)));
    EXPECT_TRUE(cache.Insert("b", Picture(4, 3)));
    EXPECT_TRUE(cache.Insert("c", Picture(4, 3)));
    EXPECT_FALSE(cache.Insert("x", Picture(4, 3)));  // nobody wants it
    EXPECT_EQ(cache.Size(), 3);

    // One step on: "a" is no neighbour any more and goes at once, handed back to be let go of.
    EXPECT_EQ(cache.SetWanted(At("c"), {At("d"), At("b")}).size(), 1u);
    EXPECT_EQ(cache.Size(), 2);
    EXPECT_EQ(cache.Find(At("a")), nullptr);
    EXPECT_NE(cache.Find(At("b")), nullptr);
}

// Weighed by their memory (a picture of w x h holds w·h·4 bytes) against a budget of 1000: the
// shown picture whatever it holds, the neighbours in their order while they fit beside it.
TEST(PictureCache, KeepsTheNeighboursThatFitInItsBudgetBesideTheShownPicture) {
    PictureCache cache(1000);
    (void)cache.SetWanted(At("a"), {At("b"), At("c"), At("d")});
    EXPECT_TRUE(cache.Insert("a", Picture(10, 10)));  // 400
    EXPECT_TRUE(cache.Insert("c", Picture(10, 10)));  // 800
    // "b" comes before "c": it is kept and "c" no longer fits.
    EXPECT_TRUE(cache.Insert("b", Picture(10, 10)));
    EXPECT_EQ(cache.Find(At("c")), nullptr);
    EXPECT_FALSE(cache.Insert("c", Picture(10, 10)));
    // A smaller one further on still fits.
    EXPECT_TRUE(cache.Insert("d", Picture(5, 10)));  // 200
    EXPECT_EQ(cache.Bytes(), 1000);

    // A shown picture bigger than the budget is kept, alone.
    (void)cache.SetWanted(At("e"), {At("a")});
    EXPECT_EQ(cache.Bytes(), 400);  // "a" is still wanted; the others went
    EXPECT_TRUE(cache.Insert("e", Picture(20, 20)));  // 1600
    EXPECT_EQ(cache.Size(), 1);
    EXPECT_EQ(cache.Bytes(), 1600);
    EXPECT_FALSE(cache.Insert("a", Picture(10, 10)));

    // One step on, it is a neighbour that does not fit: handed back at once.
    EXPECT_EQ(cache.SetWanted(At("a"), {At("b"), At("e")}).size(), 1u);
    EXPECT_EQ(cache.Bytes(), 0);
}

TEST(PictureBudget, GivesWhatFitsBesideWhatIsKeptAndTakesItBackWithTheHold) {
    const auto budget = std::make_shared<PictureBudget>(1000);
    budget->SetKept(600);
    PictureBudget::Hold first, second;
    EXPECT_TRUE(budget->Grow(first, 300, false));
    EXPECT_FALSE(budget->Grow(second, 200, false));  // 1100
    EXPECT_TRUE(budget->Grow(second, 100, false));   // 1000
    EXPECT_FALSE(budget->Grow(first, 1, false));
    EXPECT_TRUE(budget->Grow(first, 500, true));  // the shown picture's, whatever it takes
    EXPECT_EQ(budget->Held(), 1500);
    first = {};
    EXPECT_EQ(budget->Held(), 700);
    {
        PictureBudget::Hold moved = std::move(second);
        EXPECT_EQ(budget->Held(), 700);
    }
    EXPECT_EQ(budget->Held(), 600);
}

TEST(PictureCache, APictureDecodedSmallDoesNotServeABiggerBox) {
    PictureCache cache;
    DecodedPicture small = Picture(100, 75);
    small.fullSize = QSize(800, 600);  // decoded at 1/8
    (void)cache.SetWanted({"p", {100, 100}}, {});
    ASSERT_TRUE(cache.Insert("p", small));
    EXPECT_NE(cache.Find({"p", {100, 200}}), nullptr);  // still shown 100×75
    EXPECT_EQ(cache.Find({"p", {200, 200}}), nullptr);
    EXPECT_EQ(cache.Find({"p", {}}), nullptr);  // actual size needs it all
    (void)cache.SetWanted({"p", {}}, {});
    EXPECT_FALSE(cache.Insert("p", small));  // too small for what is wanted now
    DecodedPicture failed;
    failed.error = DecodeError::Damaged;
    EXPECT_FALSE(cache.Insert("p", failed));
}

// With every worker busy decoding ahead, the least useful preload gives way to the shown picture
// and starts again after it; with one free, nothing gives way.
TEST(PictureLoader, TheShownPictureOvertakesThePreloadsUnderWay) {
    const struct {
        int threads;
        std::vector<QByteArray> startedAfter;  // once "d" is wanted shown
    } cases[] = {
        {1, {"d", "b", "c"}},  // "b" gave way, "c" had not started
        {2, {"d", "c"}},       // "c", the last neighbour, gave way
        {3, {"d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threads);
        GatedDecoder decoder;
        PictureLoader loader(decoder.Decoder(), c.threads);
        QSignalSpy shown(&loader, &PictureLoader::Shown);
        loader.Show(At("a"));
        decoder.Release("a");
        ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));

        loader.Preload({At("b"), At("c")});
        const size_t before = 1 + size_t(std::min(c.threads, 2));
        ASSERT_TRUE(decoder.WaitStarted(before));  // held
        loader.Show(At("d"));  // must not wait for them
        ASSERT_TRUE(decoder.WaitStarted(before + 1));
        EXPECT_EQ(decoder.Started().back(), "d");
        decoder.Release("d");
        ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; }));
        EXPECT_EQ(ShownPaths(shown), QByteArrayList({"a", "d"}));

        decoder.Release("b");
        decoder.Release("c");
        ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 3; }));
        const std::vector<QByteArray> started = decoder.Started();
        EXPECT_EQ(std::vector<QByteArray>(started.begin() + long(before), started.end()), c.startedAfter);

        // A preloaded picture is shown at once, without the event loop.
        loader.Show(At("c"));
        EXPECT_EQ(ShownPaths(shown), QByteArrayList({"a", "d", "c"}));
        EXPECT_EQ(decoder.Started().size(), started.size());
    }
}

TEST(PictureLoader, ShowingThePictureBeingPreloadedWaitsForThatDecode) {
    GatedDecoder decoder;
    PictureLoader loader(decoder.Decoder());
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    loader.Show(At("a"));
    decoder.Release("a");
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    loader.Preload({At("b")});
    ASSERT_TRUE(decoder.WaitStarted(2));
    // Had this cancelled the preload, the gated decoder would have given up and "b" would be
    // started a second time.
    loader.Show(At("b"));
    decoder.Release("b");
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; }));
    // Lets a second signal for the same picture arrive, if there were one.
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownPaths(shown), QByteArrayList({"a", "b"}));
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a", "b"}));
}

// The user moved on while a picture was decoded: its result never reaches the screen.
TEST(PictureLoader, AStaleResultIsDropped) {
    // "a" returns a good picture despite its cancel flag, so it is left to the loader to drop it.
    GatedDecoder decoder(/*honourCancel=*/false);
    PictureLoader loader(decoder.Decoder());
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    loader.Show(At("a"));
    ASSERT_TRUE(decoder.WaitStarted(1));
    loader.Show(At("b"));
    decoder.Release("a");  // finishes although cancelled
    ASSERT_TRUE(decoder.WaitStarted(2));
    decoder.Release("b");
    ASSERT_TRUE(WaitFor([&] { return shown.count() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownPaths(shown), QByteArrayList({"b"}));
    // The late picture of "a" must not stay in the cache either.
    EXPECT_EQ(loader.CachedCount(), 1);
}

// Closing the window must end the program although a decode is stuck (a read blocked for good):
// one that heeds the cancel flag ends at once; one that does not is left behind, and its result,
// should it ever come, goes nowhere.
TEST(PictureLoader, EndsWhileADecodeIsUnderWay) {
    for (const bool honoursCancel : {true, false}) {
        SCOPED_TRACE(honoursCancel);
        GatedDecoder decoder(honoursCancel);
        auto loader = std::make_unique<PictureLoader>(decoder.Decoder());
        QSignalSpy shown(loader.get(), &PictureLoader::Shown);
        loader->Show(At("a"));
        ASSERT_TRUE(decoder.WaitStarted(1));
        const auto start = std::chrono::steady_clock::now();
        loader.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        decoder.Release("a");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.count(), 0);
    }
}

TEST(PictureLoader, RealFilesAreDecodedAheadAndFailuresReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<PictureRequest> p;
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        WriteFile(path, Encoded(Quadrants(64, 64), "JPEG"));
        p.push_back({QFile::encodeName(path), {16, 16}});
    }
    PictureLoader loader;
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    loader.Show(p[1]);
    loader.Preload({p[2], p[0]});
    // The shown p1 and its neighbours p2 and p0 make up the three.
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1 && loader.CachedCount() == 3; }));
    const auto picture = shown[0][1].value<DecodedPicture>();
    EXPECT_EQ(picture.image.size(), QSize(16, 16));  // 2/8 of 64
    EXPECT_EQ(picture.fullSize, QSize(64, 64));

    loader.Show(p[2]);  // from the cache, at once
    EXPECT_EQ(shown.count(), 2);
    // Wanted are now p2, p3 and p1, so p0 has to go and only p3 is left to decode.
    loader.Preload({p[3], p[1]});
    EXPECT_LE(loader.CachedCount(), 2);  // p0 is gone
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 3; }));

    loader.Show({QFile::encodeName(dir.filePath("missing.jpg")), {16, 16}});
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 3; }));
    // A failure arrives through the same signal as a picture, with the error set.
    EXPECT_EQ(shown[2][1].value<DecodedPicture>().error, DecodeError::Unreadable);
}

// A step to the next picture keeps the one it leaves, now the previous: nothing is decoded twice.
TEST(PictureLoader, SteppingOnKeepsThePictureLeftBehind) {
    GatedDecoder decoder;
    PictureLoader loader(decoder.Decoder());
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    for (const char* path : {"a", "b", "c", "d"}) decoder.Release(path);
    loader.Show(At("a"), {At("b")});
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1 && loader.CachedCount() == 2; }));
    loader.Show(At("b"), {At("c"), At("a")});
    EXPECT_EQ(shown.count(), 2);  // decoded ahead: shown at once
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 3; }));
    loader.Show(At("c"), {At("d"), At("b")});
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 3 && loader.CachedCount() == 3; }));
    std::vector<QByteArray> started = decoder.Started();  // several at once, in any order
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, std::vector<QByteArray>({"a", "b", "c", "d"}));
}

// The browser shows its picture at once: from the cache, or decoded on its own thread while the
// worker holds back; then the neighbours are decoded ahead.
TEST(PictureLoader, ShowNowTakesAPreloadOrDecodesHereAndNeverWaitsForAPreload) {
    GatedDecoder decoder;
    PictureLoader loader(decoder.Decoder(), 1);  // in turn: "c" cancelled has ended when "c" starts again
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    decoder.Release("a");
    EXPECT_TRUE(loader.ShowNow(At("a"), {At("b")}).Ok());
    ASSERT_TRUE(decoder.WaitStarted(2));
    EXPECT_EQ(decoder.Started()[1], "b");
    decoder.Release("b");
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 2; }));

    // "b" was decoded ahead: no second decode of it.
    EXPECT_TRUE(loader.ShowNow(At("b"), {At("c"), At("a")}).Ok());
    ASSERT_TRUE(decoder.WaitStarted(3));  // "c" ahead, held
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a", "b", "c"}));

    // "c" is under way and held: "d" is decoded here regardless, and "c" starts again after.
    decoder.Release("d");
    EXPECT_TRUE(loader.ShowNow(At("d"), {At("c")}).Ok());
    ASSERT_TRUE(decoder.WaitStarted(5));
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a", "b", "c", "d", "c"}));
    decoder.Release("c");
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0);
}

TEST(PictureLoader, ShowNowReportsAFailureAndKeepsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PictureLoader loader;
    const DecodedPicture picture = loader.ShowNow({QFile::encodeName(dir.filePath("missing.jpg")), {}}, {});
    EXPECT_EQ(picture.error, DecodeError::Unreadable);
    EXPECT_EQ(loader.CachedCount(), 0);
}

TEST(PictureLoader, APictureWhoseFileChangedIsDecodedAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("a.jpg"), second = dir.filePath("b.jpg");
    WriteFile(first, Encoded(Quadrants(64, 64), "JPEG"));
    WriteFile(second, Encoded(Quadrants(64, 64), "JPEG"));
    const PictureRequest a{QFile::encodeName(first), {}}, b{QFile::encodeName(second), {}};
    PictureLoader loader;
    ASSERT_TRUE(loader.ShowNow(a, {b}).Ok());
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 2; }));  // "b" decoded ahead
    WriteFile(second, Encoded(Quadrants(32, 16), "JPEG"));
    EXPECT_EQ(loader.ShowNow(b, {a}).image.size(), QSize(32, 16));
    QFile::remove(first);
    EXPECT_EQ(loader.ShowNow(a, {b}).error, DecodeError::Unreadable);
}

// The tree's delay is spent decoding the picture its report will show: wanted before anything
// is shown, and when the report comes while that decode is under way, it is taken over, not
// done a second time.
TEST(PictureLoader, APictureDecodedBeforeAnythingIsShownIsKeptAndTakenOver) {
    GatedDecoder decoder;
    PictureLoader loader(decoder.Decoder());
    decoder.Release("a");
    loader.Preload({At("a")});
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 1; }));
    EXPECT_TRUE(loader.ShowNow(At("a"), {}).Ok());
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a"}));

    loader.Preload({At("b")});
    ASSERT_TRUE(decoder.WaitStarted(2));  // "b" under way, held until the thread below lets it go
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        decoder.Release("b");
    });
    EXPECT_TRUE(loader.ShowNow(At("b"), {}).Ok());
    later.join();
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a", "b"}));
    EXPECT_EQ(loader.CachedCount(), 1);
}

// Decoded ahead, a picture comes with its frame for where it will be shown, as the view would
// scale it; none where it is shown unscaled or nothing asks for one.
TEST(PictureLoader, TheWorkerMakesTheFrameAPictureIsShownAt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a.jpg");
    WriteFile(path, Encoded(Quadrants(64, 48), "JPEG"));
    const PictureRequest a{QFile::encodeName(path), {}};
    const struct {
        std::function<QSize(QSize)> framer;
        QSize frame;
    } cases[] = {
        {[](QSize full) { return full / 4; }, {16, 12}},
        {[](QSize full) { return full; }, {}},
        {[](QSize) { return QSize(); }, {}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        PictureLoader loader;
        loader.SetFramer(c.framer);
        loader.Preload({a});
        ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 1; }));
        const DecodedPicture shown = loader.ShowNow(a, {});
        ASSERT_TRUE(shown.Ok());
        if (c.frame.isEmpty()) {
            EXPECT_TRUE(shown.frame.isNull());
        } else {
            EXPECT_EQ(shown.frame.size(), c.frame);
            EXPECT_EQ(shown.frame, plat::FittedFrame(shown.image, c.frame));
        }
    }
}

// A decode under way for a box at least as big serves a smaller one (the window's, then the
// view's): the file is not decoded again. One for a smaller box does not.
TEST(PictureLoader, ADecodeForABiggerBoxServesASmallerOne) {
    GatedDecoder decoder;
    PictureLoader loader(decoder.Decoder());
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    const PictureRequest screen{"a", {300, 200}}, window{"a", {200, 150}}, wider{"a", {400, 100}};
    loader.Show(screen);
    ASSERT_TRUE(decoder.WaitStarted(1));
    loader.Preload({window});
    loader.Show(window);
    decoder.Release("a");
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    EXPECT_EQ(shown[0][0].value<PictureRequest>(), window);
    EXPECT_EQ(decoder.Started().size(), 1u);

    loader.Show({"c", screen.box});
    ASSERT_TRUE(decoder.WaitStarted(2));
    loader.Show({"c", wider.box});  // not served by the decode for 300x200: that one goes
    ASSERT_TRUE(decoder.WaitStarted(3));
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"a", "c", "c"}));
}

// A budget of 1000 bytes, a picture of w x h taking w·h·4: what is kept and what is being
// decoded share it; a neighbour that does not fit beside them is not decoded ahead, and is
// decoded when it is shown, whatever it takes.
TEST(PictureLoader, ANeighbourThatDoesNotFitIsNotDecodedAheadButIsWhenShown) {
    GatedDecoder decoder;
    decoder.SetSize("a", {10, 10});    // 400
    decoder.SetSize("big", {20, 20});  // 1600
    decoder.SetSize("c", {10, 10});    // 400
    decoder.SetSize("d", {10, 15});    // 600
    PictureLoader loader(decoder.Decoder(), 2, nullptr, 1000);
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    decoder.Release("a");
    loader.Show(At("a"));
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));

    // Beside "a", "big" never fits, and "c" and "d" only one at a time: the one decoded first
    // holds its room while it is decoded.
    loader.Preload({At("big"), At("c"), At("d")});
    ASSERT_TRUE(WaitFor([&] { return decoder.Refused().size() == 2; }));
    EXPECT_EQ(decoder.Refused()[0], "big");
    const QByteArray refused = decoder.Refused()[1];
    EXPECT_EQ(loader.HeldBytes(), refused == "c" ? 1000 : 800);
    decoder.Release(refused == "c" ? "d" : "c");
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 2; }));

    decoder.Release("big");
    loader.Show(At("big"));
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; }));
    EXPECT_EQ(shown[1][1].value<DecodedPicture>().image.size(), QSize(20, 20));
    EXPECT_EQ(loader.CachedCount(), 1);
    EXPECT_EQ(loader.HeldBytes(), 1600);
    loader.Preload({At("c")});  // nothing fits beside it
    ASSERT_TRUE(WaitFor([&] { return decoder.Refused().size() == 3; }));
    EXPECT_EQ(decoder.Refused()[2], "c");
    QCoreApplication::processEvents();
    EXPECT_EQ(loader.CachedCount(), 1);
}

// Refused as a preload, then asked for before that result arrived: decoded again as the shown
// picture.
TEST(PictureLoader, APreloadRefusedItsMemoryIsDecodedAfterAllWhenShown) {
    GatedDecoder decoder;
    decoder.SetSize("big", {20, 20});
    PictureLoader loader(decoder.Decoder(), 1, nullptr, 1000);
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    loader.Preload({At("big")});
    while (decoder.Refused().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loader.Show(At("big"));  // its refusal is still to be delivered
    decoder.Release("big");
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    EXPECT_TRUE(shown[0][1].value<DecodedPicture>().Ok());
    EXPECT_EQ(decoder.Started(), std::vector<QByteArray>({"big", "big"}));
}

// The view holds the picture it shows until the next one comes: it counts against the budget
// meanwhile, kept or not, so that no more than two such pictures are ever held.
TEST(PictureLoader, ThePictureOnScreenCountsUntilTheNextComes) {
    GatedDecoder decoder;
    decoder.SetSize("a", {15, 10});  // 600
    decoder.SetSize("b", {5, 5});    // 100
    decoder.SetSize("c", {10, 12});  // 480
    PictureLoader loader(decoder.Decoder(), 2, nullptr, 1000);
    QSignalSpy shown(&loader, &PictureLoader::Shown);
    decoder.Release("a");
    loader.Show(At("a"));
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 1; }));
    loader.Show(At("b"), {At("c")});  // "a" is wanted no more, but is on screen while "b" decodes
    ASSERT_TRUE(WaitFor([&] { return decoder.Refused().size() == 1; }));
    EXPECT_EQ(decoder.Refused()[0], "c");
    decoder.Release("b");
    ASSERT_TRUE(WaitFor([&] { return shown.count() == 2; }));
    EXPECT_EQ(loader.HeldBytes(), 100);
    decoder.Release("c");
    loader.Preload({At("c")});
    ASSERT_TRUE(WaitFor([&] { return loader.CachedCount() == 2; }));
    EXPECT_EQ(loader.HeldBytes(), 580);
}
