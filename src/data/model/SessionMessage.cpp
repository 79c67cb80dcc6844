/*
 * Reads one message of a "session.message" event from its JSON into SessionMessage: the role, the
 * content parts with any attachment, the timestamp, the stop reason and the id kept under
 * "__openclaw".
 */
#include "data/model/SessionMessage.h"

#include "util/StrictJson.h"

using StrictJson::Kind;

SessionMessage SessionMessage::fromJson(const Json& message) {
    SessionMessage m;
    m.role = StrictJson::text(message, "role");
    if (const Json* content = StrictJson::check(message, "content", Kind::List)) {
        for (const Json& part : *content) {
            // A content entry that is not an object is skipped rather than failing the read, so
            // only object parts reach the list.
            if (!part.is_object())
                continue;
            SessionMessageContent c;
            c.type = StrictJson::text(part, "type");
            c.text = StrictJson::text(part, "text");
            // The attachment is read only when "attachment" is an object; its four fields are each
            // read on their own.
            if (const Json* a = StrictJson::check(part, "attachment", Kind::Object))
                c.attachment = SessionMessageAttachment{StrictJson::text(*a, "url"), StrictJson::text(*a, "kind"),
                                                        StrictJson::text(*a, "label"),
                                                        StrictJson::text(*a, "mimeType")};
            m.content << c;
        }
    }
    m.timestamp = StrictJson::number(message, "timestamp");
    m.stopReason = StrictJson::text(message, "stopReason");
    // The id is read only when "__openclaw" is an object.
    if (const Json* meta = StrictJson::check(message, "__openclaw", Kind::Object))
        m.id = StrictJson::text(*meta, "id");
    return m;
}
