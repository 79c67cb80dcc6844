/*
 * Tests toUiMessages, which splits one stored ChatMessage into display bubbles, along with
 * resolveImageSource and the typing-indicator helper. Text parts become one text bubble whose id
 * is the message id. Each media part becomes its own bubble with id suffixed "#media" plus the
 * number of bubbles before it. A user role shows as author "me"; other roles keep their name. An
 * image becomes an image bubble only when resolveImageSource yields a source, and otherwise
 * becomes a file bubble named by its last path segment. TempStorage supplies a real file for the
 * one local-path case.
 */
#include "ui/view_model/ChatDisplayMessage.h"

#include "support/TempStorage.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Sets only type, text and file name; text and file name stay absent when not given, which differs
// from an empty string.
ChatMessageContent part(const QString& type, std::optional<QString> text = std::nullopt,
                        std::optional<QString> fileName = std::nullopt) {
    return ChatMessageContent{.type = type, .text = std::move(text), .fileName = std::move(fileName)};
}

// The fields of a bubble that the screen draws, in one line for readable failures.
QString describe(const ChatDisplayMessage& m) {
    // Renders id, author, kind, then text, source and file name in brackets, so an empty field
    // shows as "[]"; createdAt is left out.
    return QStringLiteral("%1 %2 %3 [%4] [%5] [%6]")
        .arg(m.id, m.authorId, kindName(m.kind), m.text, m.source, m.fileName);
}

class ChatDisplayMessageTest : public ::testing::Test {
protected:
    // The 0 is the fallback creation time; it does not matter here because describe omits
    // createdAt.
    static QStringList uiOf(const ChatMessage& message) {
        QStringList out;
        for (const ChatDisplayMessage& m : toUiMessages(message, 0))
            out << describe(m);
        return out;
    }

    // Temporary directory for the ImageSources test, which needs a path that exists on this disk.
    TempStorage storage;
};

TEST_F(ChatDisplayMessageTest, StoredMessagesBecomeBubbles) {
    // Rules traced by the rows: empty and absent texts are skipped and the rest are joined with
    // "\n". Markdown image syntax loses its "!" and becomes a plain link, except inside backticks.
    // Audio with no name is labelled "file". Backslashes split paths and trailing ones are
    // ignored, but a part's own file name wins. Unknown types and empty references are dropped. A
    // toolCall or an unknown first part gets placeholder text. No parts still yields one empty
    // text bubble.
    const struct {
        const char* name;
        ChatMessage message;
        QStringList bubbles;
    } cases[] = {
        {"user text is mine",
         {.id = "u1", .role = "user", .content = {part("text", "你好")}},
         {"u1 me text [你好] [] []"}},
        {"texts joined by line breaks, empty ones left out",
         {.id = "a1",
          .role = "assistant",
          .content = {part("text", "one"), part("text", ""), part("text"), part("text", "two")}},
         {"a1 assistant text [one\ntwo] [] []"}},
        {"text then two files: ids count the bubbles before",
         {.id = "X",
          .role = "assistant",
          .content = {part("text", "see"), part("file", "/r/a.pdf", "a.pdf"), part("audio", "/r/b.mp3")}},
         {"X assistant text [see] [] []", "X#media1 assistant file [] [/r/a.pdf] [a.pdf]",
          "X#media2 assistant file [] [/r/b.mp3] [file]"}},
        {"a picture in markdown is offered as a link, not fetched by the text view",
         {.id = "m",
          .role = "assistant",
          .content = {part("text", "see ![chart](http://127.0.0.1:9/c.png) and `![x](y)`")}},
         {"m assistant text [see [chart](http://127.0.0.1:9/c.png) and `![x](y)`] [] []"}},
        {"an image on a private host is a file the user may open",
         {.id = "p", .role = "assistant", .content = {part("image", "http://10.1.2.3/p.png")}},
         {"p#media0 assistant file [] [http://10.1.2.3/p.png] [p.png]"}},
        {"an image alone is media 0",
         {.id = "i", .role = "assistant", .content = {part("image", "https://cdn.example/p.png")}},
         {"i#media0 assistant image [] [https://cdn.example/p.png] []"}},
        {"an image on the gateway's host without an artifact id is a file named by its last segment",
         {.id = "g", .role = "assistant", .content = {part("image", "out/chart.png")}},
         {"g#media0 assistant file [] [out/chart.png] [chart.png]"}},
        {"an artifact of the gateway is a picture",
         {.id = "a", .role = "assistant", .content = {part("image", "openclaw-artifact:img-1")}},
         {"a#media0 assistant image [] [openclaw-artifact:img-1] []"}},
        {"an image in another device's storage is a file named by its last segment",
         {.id = "s", .role = "assistant", .content = {part("image", "/storage/emulated/0/DCIM/cat.jpg")}},
         {"s#media0 assistant file [] [/storage/emulated/0/DCIM/cat.jpg] [cat.jpg]"}},
        {"backslashes count as separators, trailing ones skipped, the part's name wins",
         {.id = "w",
          .role = "assistant",
          .content = {part("image", "content://media\\x\\dog.png\\"),
                      part("image", "/data/a.png", "named.png")}},
         {"w#media0 assistant file [] [content://media\\x\\dog.png\\] [dog.png]",
          "w#media1 assistant file [] [/data/a.png] [named.png]"}},
        {"video is a file; parts of unknown types and empty references are left out",
         {.id = "v",
          .role = "assistant",
          .content = {part("video", "/v/clip.mp4", "clip.mp4"), part("sticker", "x"), part("file", "")}},
         {"v#media0 assistant file [] [/v/clip.mp4] [clip.mp4]"}},
        {"a tool call",
         {.id = "t", .role = "assistant", .content = {part("toolCall")}},
         {"t assistant text [Tool Call] [] []"}},
        {"an unknown first part",
         {.id = "k", .role = "assistant", .content = {part("thinking", "hm")}},
         {"k assistant text [未知内容] [] []"}},
        {"only an empty text",
         {.id = "e", .role = "assistant", .content = {part("text", "")}},
         {"e assistant text [] [] []"}},
        {"no parts at all", {.id = "n", .role = "user", .content = {}}, {"n me text [] [] []"}},
    };
    // The case name is streamed so a failing row can be told apart in the single loop.
    for (const auto& c : cases)
        EXPECT_EQ(uiOf(c.message), c.bubbles) << c.name;
}

// The part has base64 and a MIME type but no text; the bubble source becomes
// "data:image/webp;base64,AAEC", built from both.
TEST_F(ChatDisplayMessageTest, InlineHistoryImageIsShownFromItsData) {
    // The history gives a user's picture back as bytes without a path; the bubble draws them.
    const ChatMessage message{
        .id = "h",
        .role = "user",
        .content = {ChatMessageContent{.type = "image", .mimeType = "image/webp", .base64 = "AAEC"}}};
    EXPECT_EQ(uiOf(message), QStringList{"h#media0 me image [] [data:image/webp;base64,AAEC] []"});
}

// Every bubble split from a stamped message gets the message's timestamp; the second argument (42
// here) is used only when the timestamp is absent.
TEST_F(ChatDisplayMessageTest, BubbleTimeIsTheMessageTimeOrNow) {
    const ChatMessage stamped{.id = "a",
                              .role = "assistant",
                              .content = {part("text", "x"), part("file", "/r/a.pdf")},
                              .timestamp = 1700000000123};
    for (const ChatDisplayMessage& bubble : toUiMessages(stamped, 42))
        EXPECT_EQ(bubble.createdAt, 1700000000123);
    const ChatMessage unstamped{.id = "b", .role = "assistant", .content = {part("text", "x")}};
    EXPECT_EQ(toUiMessages(unstamped, 42).first().createdAt, 42);
}

TEST_F(ChatDisplayMessageTest, ImageSources) {
    // Creates an empty file so the path exists; an existing local file is accepted as an image
    // source, unlike the other absolute paths in the table.
    const QString local = storage.file("shot.png");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // std::nullopt means the reference is not drawn directly and ends up as a file bubble.
    const struct {
        QString reference;
        std::optional<QString> source;
    } cases[] = {
        {"https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"HTTPS://cdn.example/a.png", "HTTPS://cdn.example/a.png"},
        // Fetched without a click only from public https hosts; anything else becomes a file bubble.
        {"HTTP://cdn.example/a.png", std::nullopt},
        {"https://127.0.0.1:8080/a.png", std::nullopt},
        {"https://192.168.1.10/a.png", std::nullopt},
        {"https://metadata.google.internal/a.png", std::nullopt},
        {"data:image/png;base64,AA", "data:image/png;base64,AA"},
        {"blob:abc", "blob:abc"},
        {"assets/images/icon.jpg", "assets/images/icon.jpg"},
        {local, local},
        {"content://media/external/1", std::nullopt},
        {"file:///data/user/0/a.png", std::nullopt},
        {"/data/local/a.png", std::nullopt},
        {"/storage/emulated/0/a.png", std::nullopt},
        {"/mnt/sdcard/a.png", std::nullopt},
        {"/var/mobile/a.png", std::nullopt},
        {"/private/var/a.png", std::nullopt},
        {"/var/containers/a.png", std::nullopt},
        // Not on this disk: on the gateway's host, which would want its shared secret for it.
        {"/home/agent/out.png", std::nullopt},
        {"out.png", std::nullopt},
        {"openclaw-artifact:a%2Fb", "openclaw-artifact:a%2Fb"},
    };
    // The rows show several rules. An https scheme is matched in any case and kept as written.
    // Plain http, loopback, private and internal hosts are refused. data:, blob: and the artifact
    // scheme pass through unchanged, percent-encoding included. Mobile-storage prefixes are
    // refused. An "assets/" path passes, while a bare relative name does not.
    for (const auto& c : cases)
        EXPECT_EQ(resolveImageSource(c.reference), c.source) << c.reference.toStdString();
}

// typingIndicator gives a system-authored Custom bubble with the requested time.
TEST_F(ChatDisplayMessageTest, TheTypingIndicatorIsTheOnlyCustomBubbleOfItsKind) {
    const ChatDisplayMessage typing = ChatDisplayMessage::typingIndicator("t", 5);
    EXPECT_EQ(typing.authorId, "system");
    EXPECT_EQ(kindName(typing.kind), "custom");
    EXPECT_EQ(typing.createdAt, 5);
    EXPECT_TRUE(typing.isTypingIndicator());
    // Custom kind alone does not make a typing indicator.
    EXPECT_FALSE(
        (ChatDisplayMessage{.id = "c", .kind = ChatDisplayMessage::Kind::Custom}).isTypingIndicator());
    // Nor does typing metadata on a bubble of the default kind.
    EXPECT_FALSE((ChatDisplayMessage{.id = "x", .metadata = {{"type", "typing"}}}).isTypingIndicator());
}

} // namespace
