/*
 * Turns the paths and activation token of a second start into one byte message, and reads such a
 * message back from bytes that may arrive in pieces. Encode leaves out what cannot be sent and
 * falls back to a plain restore request when no path remains. Decode keeps no state between calls,
 * so it must be given everything received so far each time. Both directions apply the same path
 * test, token test and limits.
 */
#include "platform_desktop/PathMessage.h"

#include <optional>

#include "platform_desktop/Activation.h"
#include "platform_desktop/SingleInstance.h"

namespace plat {

namespace {

// sizeof counts the closing NUL too, hence the minus one where Decode skips this prefix.
constexpr char kOpen[] = "open ";
// Room for two numbers of up to eight digits, the token, two spaces and the newline.
static_assert(sizeof kOpen + 2 * 8 + kMaxActivationTokenLength + 3 <= PathMessage::kMaxHeader,
              "the longest header fits");

bool CanTravel(const QByteArray& path) {
    return path.startsWith('/') && path.size() <= PathMessage::kMaxPathBytes && !path.contains('\0');
}

// A decimal without sign or leading zeros, at most `max`.
std::optional<int> Number(const QByteArray& text, int max) {
    // The length test comes before the loop: eight digits reach at most 99999999, so the int below
    // cannot overflow. "0" passes, "07" does not.
    if (text.isEmpty() || text.size() > 8 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max) return std::nullopt;
    return value;
}

using Status = PathMessage::Status;
PathMessage::Decoded Malformed() { return {Status::Malformed, {}}; }

}  // namespace

QByteArray PathMessage::Encode(const SecondStart& request, int* leftOut) {
    QByteArray body;
    int count = 0, skipped = 0;
    for (const QByteArray& path : request.paths) {
        // A path too big for the space left is passed over, not the end of the loop, so a shorter
        // one after it may still go.
        if (!CanTravel(path) || count == kMaxPaths || body.size() + path.size() + 1 > kMaxBody) {
            ++skipped;
            continue;
        }
        body += path + '\0';
        ++count;
    }
    if (leftOut) *leftOut = skipped;
    const bool withToken = IsActivationToken(request.activationToken);
    if (count == 0) return RestoreRequest{withToken ? request.activationToken : QByteArray()}.Encode();
    // "/a" and "/bc" give "open 2 7", since each path's NUL is counted: 3 + 4.
    QByteArray header = kOpen + QByteArray::number(count) + ' ' + QByteArray::number(body.size());
    if (withToken) header += ' ' + request.activationToken;
    return header + '\n' + body;
}

PathMessage::Decoded PathMessage::Decode(const QByteArray& received) {
    const qsizetype newline = received.indexOf('\n');
    if (newline < 0 || newline >= kMaxHeader) {
        return received.size() >= kMaxHeader ? Malformed() : Decoded{};
    }
    const QByteArray header = received.left(newline);
    if (!header.startsWith(kOpen)) {
        // The request of a start without paths; one request per connection, nothing after it.
        if (received.size() != newline + 1) return Malformed();
        const auto restore = RestoreRequest::Decode(received);
        if (!restore) return Malformed();
        return {Status::Complete, {{}, restore->activationToken}};
    }
    const QList<QByteArray> fields = header.mid(sizeof kOpen - 1).split(' ');
    if (fields.size() < 2 || fields.size() > 3) return Malformed();
    const auto count = Number(fields[0], kMaxPaths);
    const auto length = Number(fields[1], kMaxBody);
    if (!count || !length || *count == 0) return Malformed();
    SecondStart request;
    if (fields.size() == 3) {
        if (!IsActivationToken(fields[2])) return Malformed();
        request.activationToken = fields[2];
    }
    // For "open 2 7" the newline is at 8, so the whole message is 16 bytes: fewer means wait, more
    // is refused.
    const qsizetype total = newline + 1 + *length;
    if (received.size() < total) return {};
    if (received.size() > total) return Malformed();

    const QByteArray body = received.mid(newline + 1);
    // With a NUL at the very end, the search below finds one for each path; an empty body fails
    // here too.
    if (!body.endsWith('\0')) return Malformed();
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\0', start);
        const QByteArray path = body.mid(start, end - start);
        if (!CanTravel(path) || int(request.paths.size()) == *count) return Malformed();
        request.paths.push_back(path);
        start = end + 1;
    }
    if (int(request.paths.size()) != *count) return Malformed();
    return {Status::Complete, std::move(request)};
}

}  // namespace plat
