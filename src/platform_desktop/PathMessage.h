#pragma once
// What a second start hands the running copy over the user-only local socket: the paths it was
// given and the activation token it was started with. One message per connection:
//
//   restore[ <token>]\n                          no paths: only come to the front (as ever)
//   open <count> <length>[ <token>]\n<paths>     then exactly <length> bytes: each path, as the
//                                                file system spells it, ended by a NUL
//
// A path cannot hold a NUL, so any path travels as it is. Everything is checked on receipt; a
// message that breaks any rule is dropped whole.
#include <QByteArray>
#include <vector>

#include "platform_core/PictureFile.h"

namespace plat {

struct SecondStart {
    std::vector<QByteArray> paths;  // absolute; none: only come to the front
    QByteArray activationToken;     // empty: none
    friend bool operator==(const SecondStart&, const SecondStart&) = default;
};

struct PathMessage {
    static constexpr int kMaxHeader = 256;     // the first line with its newline
    // One more than a list of one's own holds: the running copy sees that some were left out,
    // and says so.
    static constexpr int kMaxPaths = kMaxListedPictures + 1;
    static constexpr int kMaxPathBytes = 4095; // PATH_MAX without its NUL: longer ones cannot be opened
    static constexpr int kMaxBody = 1 << 20;   // all paths with their NULs

    // The message for `request`. Paths that cannot travel (empty, relative, holding a NUL, too
    // long) and those beyond the limits are left out, and counted in `leftOut`. A token that is
    // no activation token is left out too.
    static QByteArray Encode(const SecondStart& request, int* leftOut = nullptr);

    enum class Status {
        Incomplete,  // a valid beginning: wait for more (up to kMaxHeader + kMaxBody bytes)
        Malformed,   // drop it and close the connection
        Complete,
    };
    struct Decoded {
        Status status = Status::Incomplete;
        SecondStart request;  // when Complete
    };
    // Reads what a peer has sent so far.
    static Decoded Decode(const QByteArray& received);
};

}  // namespace plat
