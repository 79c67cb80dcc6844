/*
 * Turns one raw WebSocket message into a GatewayFrame without touching session state. The bytes
 * must be strict UTF-8 and parse to a JSON object, and then "type" picks the kind. An event named
 * "connect.challenge" becomes a challenge rather than an ordinary event. A numeric sequence number
 * is reduced to its integer part and clamped to the 64-bit range, so later gap checks never see an
 * out-of-range value.
 */
#include "data/service/GatewayFrame.h"

#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Gives the member under key, or null when the object has none, so callers can test presence and
// type in one step.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

// The integer part of a number, held at the nearest end of the 64-bit range when it lies outside.
std::optional<qint64> integerPart(const Json& number) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // An unsigned value above the signed maximum, such as 2^64-1, clamps to max.
    if (number.is_number_unsigned())
        return qint64(std::min(number.get<quint64>(), quint64(max)));
    if (number.is_number_integer())
        return number.get<qint64>();
    if (!number.is_number_float())
        return std::nullopt;
    // Floats are truncated toward zero first, so 3.9 gives 3 and -1.7 gives -1.
    const double value = std::trunc(number.get<double>());
    // 2^63 is exact as a double; every double below it and at or above -2^63 converts.
    if (value >= 9223372036854775808.0)
        return max;
    if (value < -9223372036854775808.0)
        return min;
    return static_cast<qint64>(value);
}

} // namespace

GatewayFrame GatewayFrame::parse(const QByteArray& data) {
    GatewayFrame out;
    // Stateless decoding with the error check below rejects a message that holds any invalid byte
    // sequence, rather than letting it through with replacement characters.
    QStringDecoder strictUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strictUtf8(data);
    if (strictUtf8.hasError())
        return out;
    // Only an object goes on; unparseable text or any other JSON value leaves the frame ignored.
    Json frame = parseJsonOrDiscarded(text.toStdString());
    if (!frame.is_object())
        return out;
    const QString type = stringAt(frame, "type");
    if (type == QLatin1String("res")) {
        out.kind = Kind::response;
        // The whole object is kept, so the waiting request can read "ok", "error" and "payload"
        // itself.
        out.id = stringAt(frame, "id");
        out.frame = std::move(frame);
        return out;
    }
    if (type != QLatin1String("event"))
        return out;

    const Json* event = member(frame, "event");
    // A challenge is recognised only by this exact name; a missing or non-string nonce still gives
    // a challenge, but one without a nonce, which the session does not complete its wait with.
    if (event && event->is_string() && event->get<std::string>() == "connect.challenge") {
        out.kind = Kind::challenge;
        const Json* payload = member(frame, "payload");
        if (payload && payload->is_object()) {
            const Json* nonce = member(*payload, "nonce");
            if (nonce && nonce->is_string())
                out.nonce = toQString(nonce->get<std::string>());
        }
        return out;
    }
    out.kind = Kind::event;
    // A non-numeric "seq" gives no value; 7.0 gives 7.
    if (const Json* seq = member(frame, "seq"))
        out.seq = integerPart(*seq);
    if (event && !event->is_null())
        out.event = event->is_string() ? toQString(event->get<std::string>()) : toQString(event->dump());
    if (const Json* payload = member(frame, "payload"))
        out.payload = *payload;
    return out;
}
