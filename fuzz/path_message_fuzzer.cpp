// Feeds arbitrary bytes to the decoder of a second start's message, as a peer on the local
// socket could. It must never crash; a message it accepts is canonical: encoding what it read
// gives the very same bytes.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "platform_desktop/PathMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray received(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = plat::PathMessage::Decode(received);
    if (decoded.status == plat::PathMessage::Status::Complete &&
        plat::PathMessage::Encode(decoded.request) != received) {
        std::abort();
    }
    return 0;
}
