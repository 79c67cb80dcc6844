#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"

#include <QTest>
#include <QUuid>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A long session on the real gateway, read back page by page as the chat list does when its reader keeps
// scrolling to the top: every message arrives once, oldest first, down to the first one written.
TEST(ChatHistoryPagingEndToEndTest, ALongSessionIsReadBackToItsFirstMessage) {
    constexpr int kMessages = 5000;
    E2eGateway gateway;
    ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
    TempDeviceIdentity identity;
    GatewayRepository repo{identity.provider()};
    QList<ChatMessage> shown;
    int pages = 0;
    QObject::connect(&repo, &GatewayRepository::sessionUpdateEvent, [&](const QList<ChatMessage>& page) {
        shown = page;
        ++pages;
    });
    QObject::connect(&repo, &GatewayRepository::olderHistoryEvent, [&](const QList<ChatMessage>& page) {
        shown = page + shown;
        ++pages;
    });
    runTask(repo.connect(GatewayConnectConfig::fromServer(gateway.server())));
    ASSERT_TRUE(repo.connected()) << repo.statusMessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages == 1 && !repo.historyLoading(); }, 15000));

    // A session of its own, written with the gateway's own transcript injection.
    const QString key = runTask(repo.createSession(QUuid::createUuid().toString(QUuid::WithoutBraces))).key;
    ASSERT_FALSE(key.isEmpty());
    for (int i = 0; i < kMessages; ++i)
        runTask(
            repo.requestKnown(QStringLiteral("chat.inject"),
                              Json{{"sessionKey", toStd(key)}, {"message", "消息 " + std::to_string(i)}}));

    pages = 0;
    repo.switchSession(key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages == 1 && !repo.historyLoading(); }, 15000));
    while (repo.hasOlderHistory()) {
        const int before = pages;
        runTask(repo.loadOlderHistory());
        ASSERT_EQ(pages, before + 1) << "an older page did not come";
    }
    ASSERT_EQ(shown.size(), kMessages);
    QSet<QString> ids;
    for (int i = 0; i < kMessages; ++i) {
        ids << shown.at(i).id;
        ASSERT_EQ(shown.at(i).content.value(0).text, QString("消息 %1").arg(i)) << "at " << i;
    }
    EXPECT_EQ(ids.size(), kMessages) << "no message twice";
    EXPECT_GE(pages, kMessages / GatewayRepository::kHistoryPageSize);
    std::printf("read back %d messages in %d pages\n", kMessages, pages);
}

} // namespace
