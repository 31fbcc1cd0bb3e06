#include <gtest/gtest.h>

#include "platform_desktop/PathMessage.h"

using namespace plat;
using Status = PathMessage::Status;

namespace {

QByteArray Bytes(const char* text, size_t size) { return QByteArray(text, qsizetype(size)); }
#define BYTES(literal) Bytes(literal, sizeof literal - 1)

}  // namespace

TEST(PathMessage, PathsAndTokenTravelAsTheyAre) {
    const SecondStart requests[] = {
        {{"/home/u/Fotky", "/tmp/a b/\xFF\xFE.jpg", BYTES("/odd\nname.png")}, "tok_123:x"},
        {{"/only.jpg"}, {}},
        {{}, "tok"},
        {{}, {}},
        {{"/a"}, "tok", 9999},
    };
    for (const SecondStart& r : requests) {
        const QByteArray message = PathMessage::Encode(r);
        const auto decoded = PathMessage::Decode(message);
        EXPECT_EQ(decoded.status, Status::Complete) << message.toStdString();
        EXPECT_EQ(decoded.request, r) << message.toStdString();
        // Any beginning of it is worth waiting for.
        for (qsizetype n = 0; n < message.size(); ++n)
            EXPECT_EQ(PathMessage::Decode(message.left(n)).status, Status::Incomplete) << n;
    }
    // Without paths a second start sends the request it always sent.
    EXPECT_EQ(PathMessage::Encode({{}, "tok"}), "restore tok\n");
    EXPECT_EQ(PathMessage::Encode({{}, "no token"}), "restore\n");
    EXPECT_EQ(PathMessage::Encode({{"/a", "/bc"}, {}}), BYTES("open 2 7 0\n/a\0/bc\0"));
}

// The paths go in order while they fit in the count and the body; how many more were given
// travels with them. Those that cannot travel (none could be opened) are left out.
TEST(PathMessage, PathsBeyondTheLimitsAreCountedAndThoseThatCannotTravelLeftOut) {
    const auto many = [](int count, int bytes) {
        std::vector<QByteArray> paths;
        for (int i = 0; i < count; ++i) {
            const QByteArray name = "/p" + QByteArray::number(i) + '/';
            paths.push_back(name + QByteArray(bytes - int(name.size()), 'x'));
        }
        return paths;
    };
    std::vector<QByteArray> cannotTravel{"", "relative.jpg", BYTES("/nul\0inside"),
                                         '/' + QByteArray(PathMessage::kMaxPathBytes, 'x')};
    std::vector<QByteArray> longest{'/' + QByteArray(PathMessage::kMaxPathBytes - 1, 'y')};  // the longest that opens
    const auto joined = [](std::vector<QByteArray> a, const std::vector<QByteArray>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const int fitting = PathMessage::kMaxBody / 121;  // paths of 120 bytes and their NULs
    const struct {
        const char* name;
        std::vector<QByteArray> given;
        size_t sent;
        int leftOut;
    } cases[] = {
        {"as many as a list holds", many(PathMessage::kMaxPaths, 20), size_t(PathMessage::kMaxPaths), 0},
        {"one more", many(PathMessage::kMaxPaths + 1, 20), size_t(PathMessage::kMaxPaths), 1},
        {"past the body", many(PathMessage::kMaxPaths + 1, 120), size_t(fitting), PathMessage::kMaxPaths + 1 - fitting},
        {"some that cannot travel", joined(joined(cannotTravel, longest), many(3, 20)), 4, 0},
    };
    for (const auto& c : cases) {
        const auto decoded = PathMessage::Decode(PathMessage::Encode({c.given, {}}));
        ASSERT_EQ(decoded.status, Status::Complete) << c.name;
        EXPECT_EQ(decoded.request.paths.size(), c.sent) << c.name;
        EXPECT_EQ(decoded.request.leftOut, c.leftOut) << c.name;
        // The first of those given that can travel, in order.
        std::vector<QByteArray> travelling;
        for (const QByteArray& p : c.given)
            if (p.startsWith('/') && p.size() <= PathMessage::kMaxPathBytes && !p.contains('\0')) travelling.push_back(p);
        travelling.resize(c.sent);
        EXPECT_EQ(decoded.request.paths, travelling) << c.name;
    }
    EXPECT_EQ(PathMessage::Encode({cannotTravel, {}}), "restore\n");
}

TEST(PathMessage, AnythingMalformedIsDroppedWhole) {
    const QByteArray cases[] = {
        BYTES("open 3 7 0\n/a\0/bc\0"),        // fewer paths than counted
        BYTES("open 1 7 0\n/a\0/bc\0"),        // more
        BYTES("open 2 7 0\n/a\0/bc\0!"),       // a byte beyond the length
        BYTES("open 2 7 0\n/a\0/bcd"),         // no final NUL
        BYTES("open 2 4 0\n/a\0\0"),          // an empty path
        BYTES("open 1 3 0\nab\0"),             // relative
        BYTES("open 0 0 0\n"),
        BYTES("open 02 7 0\n/a\0/bc\0"),
        BYTES("open -1 6 0\n"),
        BYTES("open 1 99999999 0\n"),          // beyond the body limit
        "open " + QByteArray::number(PathMessage::kMaxPaths + 1) + " 6 0\n",  // beyond the count limit
        BYTES("open 2 7\n/a\0/bc\0"),          // how many were left out, not said
        BYTES("open 1 3 01\n/a\0"),
        BYTES("open 1 3 -1\n/a\0"),
        BYTES("open 1 3 123456789\n/a\0"),    // beyond any count
        BYTES("open 1 3 0 bad\x01token\n/a\0"),
        BYTES("open 1 3 0 tok extra\n/a\0"),
        BYTES("open 1\n/a\0"),
        BYTES("restore\nmore"),
        BYTES("restore bad token\n"),
        BYTES("hello\n"),
        QByteArray(PathMessage::kMaxHeader, 'o'),  // no end of the first line in sight
    };
    for (const QByteArray& c : cases)
        EXPECT_EQ(PathMessage::Decode(c).status, Status::Malformed) << c.toHex().toStdString();
}
