#include "ui/view_model/ChatViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/repository/ServerRepository.h"
#include "support/TempStorage.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

ChatMessageContent part(const QString& type, std::optional<QString> text = std::nullopt,
                        std::optional<QString> fileName = std::nullopt) {
    return ChatMessageContent{.type = type, .text = std::move(text), .fileName = std::move(fileName)};
}

// The fields of a bubble that the screen draws, in one line for readable failures.
QString describe(const ChatDisplayMessage& m) {
    return QStringLiteral("%1 %2 %3 [%4] [%5] [%6]")
        .arg(m.id, m.authorId, kindName(m.kind), m.text, m.source, m.fileName);
}

class ChatViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        servers = std::make_unique<ServerRepository>(*storage);
        viewModel = std::make_unique<ChatViewModel>(gateway, *servers);
    }

    void selectGateway() {
        servers->addServer(
            ServerConfig{.id = "1", .name = "gw", .host = "10.0.0.5", .port = 18789, .token = "t k"});
        servers->selectServer(servers->servers().first());
    }

    QStringList uiOf(const ChatMessage& message) {
        QStringList out;
        for (const ChatDisplayMessage& m : viewModel->_toUiMessages(message))
            out << describe(m);
        return out;
    }

    TempStorage storage;
    std::unique_ptr<ServerRepository> servers;
    GatewayRepository gateway;
    std::unique_ptr<ChatViewModel> viewModel;
};

TEST_F(ChatViewModelTest, StoredMessagesBecomeBubbles) {
    selectGateway();
    const QString media = servers->selectedServer()->buildMediaUrl("out/chart.png");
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
        {"an image of the gateway is fetched from its media address",
         {.id = "g", .role = "assistant", .content = {part("image", "out/chart.png")}},
         {"g#media0 assistant image [] [" + media + "] []"}},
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
    for (const auto& c : cases)
        EXPECT_EQ(uiOf(c.message), c.bubbles) << c.name;
}

TEST_F(ChatViewModelTest, InlineHistoryImageIsShownFromItsData) {
    // The history gives a user's picture back as bytes without a path; the bubble draws them.
    const ChatMessage message{
        .id = "h",
        .role = "user",
        .content = {ChatMessageContent{.type = "image", .mimeType = "image/webp", .base64 = "AAEC"}}};
    EXPECT_EQ(uiOf(message), QStringList{"h#media0 me image [] [data:image/webp;base64,AAEC] []"});
}

TEST_F(ChatViewModelTest, BubbleTimeIsTheMessageTimeOrNow) {
    const ChatMessage stamped{
        .id = "a", .role = "assistant", .content = {part("text", "x")}, .timestamp = 1700000000123};
    EXPECT_EQ(viewModel->_toUiMessages(stamped).first().createdAt, 1700000000123);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ChatMessage unstamped{.id = "b", .role = "assistant", .content = {part("text", "x")}};
    EXPECT_GE(viewModel->_toUiMessages(unstamped).first().createdAt, before);
}

TEST_F(ChatViewModelTest, ImageSources) {
    const QString local = storage.file("shot.png");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct {
        QString reference;
        std::optional<QString> withoutGateway;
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
        // Not on this disk: the gateway's media address once a gateway is selected, else unchanged.
        {"/home/agent/out.png", "/home/agent/out.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewModel->_resolveImageSource(c.reference), c.withoutGateway) << c.reference.toStdString();

    selectGateway();
    EXPECT_EQ(viewModel->_resolveImageSource("/home/agent/out.png"),
              QString("http://10.0.0.5:18789/__openclaw__/"
                      "assistant-media?token=t%20k&source=%2Fhome%2Fagent%2Fout.png"));
    EXPECT_EQ(viewModel->_resolveImageSource(local), local);
    EXPECT_EQ(viewModel->_resolveImageSource("/storage/x.png"), std::nullopt);
}

TEST_F(ChatViewModelTest, MediaUrlsKeepWebAddressesAndPointEverythingElseAtTheGateway) {
    EXPECT_EQ(viewModel->resolveMediaUrl("out/a.pdf"), "out/a.pdf");
    selectGateway();
    const struct {
        QString reference;
        QString expected;
    } cases[] = {
        {"https://example.com/a.pdf", "https://example.com/a.pdf"},
        {"HTTPS://example.com/a.pdf", "HTTPS://example.com/a.pdf"},
        {"http://example.com/a.pdf", "http://example.com/a.pdf"},
        {"out/a.pdf", "http://10.0.0.5:18789/__openclaw__/assistant-media?token=t%20k&source=out%2Fa.pdf"},
        {"file:///etc/passwd", "http://10.0.0.5:18789/__openclaw__/"
                               "assistant-media?token=t%20k&source=file%3A%2F%2F%2Fetc%2Fpasswd"},
        {"ftp://example.com/a",
         "http://10.0.0.5:18789/__openclaw__/assistant-media?token=t%20k&source=ftp%3A%2F%2Fexample.com%2Fa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewModel->resolveMediaUrl(c.reference), c.expected) << c.reference.toStdString();
}

} // namespace
