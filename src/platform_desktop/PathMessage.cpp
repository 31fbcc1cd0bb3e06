/*
 * Turns a request into bytes and back: a header line with the path count, body length, number left
 * out and an optional token, then the paths. Encode skips or cuts what would break a limit, while
 * Decode refuses a message that does. Decode keeps nothing between calls, so it needs the bytes
 * from the first one on; an unfinished message gives a default Decoded. Requests without paths go
 * through RestoreRequest in both directions.
 */
#include "platform_desktop/PathMessage.h"

#include <algorithm>
#include <optional>

#include "platform_desktop/Activation.h"
#include "platform_desktop/SingleInstance.h"

namespace plat {

namespace {

constexpr char kOpen[] = "open ";
static_assert(sizeof kOpen + 3 * 9 + kMaxActivationTokenLength + 1 <= PathMessage::kMaxHeader,
              "the longest header fits");

// Both directions use this test. A NUL ends each path in the body, so none may stand inside one.
bool CanTravel(const QByteArray& path) {
    return path.startsWith('/') && path.size() <= PathMessage::kMaxPathBytes && !path.contains('\0');
}

// A decimal without sign or leading zeros, at most `max`.
std::optional<int> Number(const QByteArray& text, int max) {
    // Eight digits make at most 99999999, so value cannot overflow before it is compared with max.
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

QByteArray PathMessage::Encode(const SecondStart& request) {
    QByteArray body;
    int count = 0, leftOut = std::clamp(request.leftOut, 0, kMaxLeftOut);
    bool full = false;  // from the first that does not fit on, all are left out: none after a gap
    for (const QByteArray& path : request.paths) {
        // Skipped without counting towards leftOut, which grows only for paths that no longer fit.
        if (!CanTravel(path)) continue;
        full = full || count == kMaxPaths || body.size() + path.size() + 1 > kMaxBody;
        if (full) {
            leftOut = std::min(leftOut + 1, kMaxLeftOut);
            continue;
        }
        // "/a" and "/bc" take 3 and 4 bytes with their NULs, giving the header "open 2 7 0".
        body += path + '\0';
        ++count;
    }
    const bool withToken = IsActivationToken(request.activationToken);
    // Decode refuses a count of 0, so a request with no path kept goes out as a restore request.
    if (count == 0) return RestoreRequest{withToken ? request.activationToken : QByteArray()}.Encode();
    QByteArray header = kOpen + QByteArray::number(count) + ' ' + QByteArray::number(body.size()) + ' ' +
                        QByteArray::number(leftOut);
    if (withToken) header += ' ' + request.activationToken;
    return header + '\n' + body;
}

PathMessage::Decoded PathMessage::Decode(const QByteArray& received) {
    const qsizetype newline = received.indexOf('\n');
    // Without a newline, fewer than kMaxHeader bytes may still grow into a header; from that size
    // on they cannot.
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
    if (fields.size() < 3 || fields.size() > 4) return Malformed();
    const auto count = Number(fields[0], kMaxPaths);
    const auto length = Number(fields[1], kMaxBody);
    const auto leftOut = Number(fields[2], kMaxLeftOut);
    if (!count || !length || !leftOut || *count == 0) return Malformed();
    SecondStart request;
    request.leftOut = *leftOut;
    if (fields.size() == 4) {
        if (!IsActivationToken(fields[3])) return Malformed();
        request.activationToken = fields[3];
    }
    const qsizetype total = newline + 1 + *length;
    if (received.size() < total) return {};
    if (received.size() > total) return Malformed();

    const QByteArray body = received.mid(newline + 1);
    // The closing NUL guarantees that indexOf below finds an end for each path; an empty body
    // fails here too.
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
