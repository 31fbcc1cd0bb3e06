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
    EXPECT_EQ(PathMessage::Encode({{"/a", "/bc"}, {}}), BYTES("open 2 7\n/a\0/bc\0"));
}

TEST(PathMessage, PathsThatCannotTravelAreLeftOutAndCounted) {
    std::vector<QByteArray> paths{"", "relative.jpg", BYTES("/nul\0inside"), '/' + QByteArray(PathMessage::kMaxPathBytes, 'x'),
                                  '/' + QByteArray(PathMessage::kMaxPathBytes - 1, 'y')};
    for (int i = 0; i < PathMessage::kMaxPaths; ++i) paths.push_back("/p" + QByteArray::number(i));
    int leftOut = 0;
    const QByteArray message = PathMessage::Encode({paths, {}}, &leftOut);
    const auto decoded = PathMessage::Decode(message);
    ASSERT_EQ(decoded.status, Status::Complete);
    ASSERT_EQ(decoded.request.paths.size(), size_t(PathMessage::kMaxPaths));
    EXPECT_EQ(decoded.request.paths.front().size(), PathMessage::kMaxPathBytes);  // the longest that opens
    EXPECT_EQ(leftOut, 5);  // four that cannot travel, one beyond the count
    EXPECT_EQ(PathMessage::Encode({{"", "x"}, {}}, &leftOut), "restore\n");
    EXPECT_EQ(leftOut, 2);
}

TEST(PathMessage, AnythingMalformedIsDroppedWhole) {
    const QByteArray cases[] = {
        BYTES("open 3 7\n/a\0/bc\0"),          // fewer paths than counted
        BYTES("open 1 7\n/a\0/bc\0"),          // more
        BYTES("open 2 7\n/a\0/bc\0!"),         // a byte beyond the length
        BYTES("open 2 7\n/a\0/bcd"),           // no final NUL
        BYTES("open 2 4\n/a\0\0"),            // an empty path
        BYTES("open 1 3\nab\0"),               // relative
        BYTES("open 0 0\n"),
        BYTES("open 02 7\n/a\0/bc\0"),
        BYTES("open -1 6\n"),
        BYTES("open 1 99999999\n"),            // beyond the body limit
        "open " + QByteArray::number(PathMessage::kMaxPaths + 1) + " 6\n",  // beyond the count limit
        BYTES("open 1 3 bad\x01token\n/a\0"),
        BYTES("open 1 3 tok extra\n/a\0"),
        BYTES("open 1\n/a\0"),
        BYTES("restore\nmore"),
        BYTES("restore bad token\n"),
        BYTES("hello\n"),
        QByteArray(PathMessage::kMaxHeader, 'o'),  // no end of the first line in sight
    };
    for (const QByteArray& c : cases)
        EXPECT_EQ(PathMessage::Decode(c).status, Status::Malformed) << c.toHex().toStdString();
}
