#pragma once
// What a second start hands the running copy over the user-only local socket: the paths it was
// given and the activation token it was started with. One message per connection:
//
//   restore[ <token>]\n                                 no paths: only come to the front (as ever)
//   open <count> <length> <left out>[ <token>]\n<paths> then exactly <length> bytes: each path,
//                                                       as the file system spells it, ended by a
//                                                       NUL; <left out> more were given than the
//                                                       message holds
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
    int leftOut = 0;                // paths given beyond the limits (left out already, when encoded)
    friend bool operator==(const SecondStart&, const SecondStart&) = default;
};

struct PathMessage {
    static constexpr int kMaxHeader = 256;     // the first line with its newline
    // As many as a list of one's own holds: the running copy says when some were left out, as
    // a first start given more does.
    static constexpr int kMaxPaths = kMaxListedPictures;
    static constexpr int kMaxPathBytes = 4095; // PATH_MAX without its NUL: longer ones cannot be opened
    static constexpr int kMaxBody = 1 << 20;   // all paths with their NULs
    static constexpr int kMaxLeftOut = 99'999'999;

    // The message for `request`, its paths in order while they fit in the limits; those beyond
    // them are counted in its header with request.leftOut. Paths that cannot travel (empty, relative, holding a NUL,
    // too long: none could be opened) and a token that is no activation token are left out.
    static QByteArray Encode(const SecondStart& request);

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
