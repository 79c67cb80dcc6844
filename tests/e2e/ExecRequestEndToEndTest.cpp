#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/EachReportedMessage.h"
#include "support/RunTask.h"
#include "support/TempDeviceIdentity.h"
#include "ui/view_model/ExecApprovalViewModel.h"
#include "ui/view_model/Notices.h"

#include <QJsonDocument>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The fake model calls the gateway's exec tool on this phrase, and quotes the tool's result after it.
const QString kExecPhrase = QStringLiteral("请运行命令");
const QString kCommand = QStringLiteral("echo kelvardesk-exec-ok");
const QString kResultPrefix = QStringLiteral("命令结果：");
const QString kOutput = QStringLiteral("kelvardesk-exec-ok");

// A command of the agent held by the real gateway (its exec tool asks an operator first) until the app's
// dialog state answers it.
class ExecRequestEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        onEachReportedMessage(repo, [this](const ChatMessage& m) {
            if (m.role == QLatin1String("assistant"))
                replies[m.id] = m.content.value(0).text.value_or(QString());
        });
        runTask(repo.connect(GatewayConnectConfig::fromServer(gateway.server())));
        ASSERT_TRUE(repo.connected()) << repo.statusMessageText().toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return repo.sessionKey().has_value() && !repo.historyLoading(); }, 15000));
    }

    // Asks for the command and waits for the dialog to show it; the approval's id.
    QString askForTheCommand() {
        runTask(repo.sendChatMessage(kExecPhrase));
        if (!QTest::qWaitFor([&] { return dialog.pending(); }, 120000)) {
            ADD_FAILURE() << "no approval request arrived";
            return {};
        }
        // The buttons take no answer in the first moment a request is shown, as for a user's hand.
        if (!QTest::qWaitFor([&] { return dialog.armed(); }, 5000)) {
            ADD_FAILURE() << "the dialog never took answers";
            return {};
        }
        const QVariantMap shown = dialog.current();
        std::printf("[exec] request %s\n",
                    QJsonDocument::fromVariant(shown).toJson(QJsonDocument::Compact).constData());
        EXPECT_EQ(shown["command"].toString(), kCommand);
        EXPECT_EQ(shown["agent"].toString(), "main");
        EXPECT_EQ(shown["session"].toString(), *repo.sessionKey());
        // The gateway will not trust echo for good: it offers once or deny.
        EXPECT_EQ(shown["canAllowAlways"].toBool(), false);
        // It waits for thirty minutes.
        EXPECT_TRUE(dialog.countdown().startsWith("30:") || dialog.countdown().startsWith("29:"))
            << dialog.countdown().toStdString();
        return shown["id"].toString();
    }

    // The model's answer once the tool's result came back to it.
    QString resultReply(int timeoutMs = 120000) {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& text : std::as_const(replies))
                    if (text.startsWith(kResultPrefix))
                        found = text;
                return !found.isEmpty() && repo.runId().isEmpty();
            },
            timeoutMs);
        std::printf("[exec] reply %s\n", found.toUtf8().constData());
        return found;
    }

    E2eGateway gateway;
    TempDeviceIdentity identity;
    GatewayRepository repo{identity.provider()};
    Notices notices;
    ExecApprovalViewModel dialog{repo, notices};
    QHash<QString, QString> replies;
};

TEST_F(ExecRequestEndToEndTest, AllowingOnceRunsTheCommandAndTheRunFinishes) {
    const QString id = askForTheCommand();
    ASSERT_FALSE(id.isEmpty());
    dialog.allowOnce();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.pending() && !dialog.resolving(); }, 15000));
    EXPECT_FALSE(notices.shown()) << notices.text().toStdString();
    // The command's output came back to the model.
    EXPECT_EQ(resultReply().trimmed(), kResultPrefix + kOutput);
}

TEST_F(ExecRequestEndToEndTest, DenyingEndsTheRunWithTheGatewaysWord) {
    const QString id = askForTheCommand();
    ASSERT_FALSE(id.isEmpty());
    dialog.deny();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.pending() && !dialog.resolving(); }, 15000));
    EXPECT_FALSE(notices.shown()) << notices.text().toStdString();
    EXPECT_EQ(resultReply().trimmed(),
              kResultPrefix + "Exec denied (gateway id=" + id + ", user-denied): " + kCommand);
}

} // namespace
