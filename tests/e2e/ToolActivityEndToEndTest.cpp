#include "data/repository/GatewayRepository.h"
#include "support/E2eGateway.h"
#include "support/RunTask.h"
#include "support/ShellWindowTest.h"
#include "ui/view_model/ChatViewModel.h"

#include <QTest>
#include <cstdio>

namespace {

// The fake model calls the gateway's exec tool on this phrase, and quotes the tool's result after it.
const QString kExecPhrase = QStringLiteral("请运行命令");
const QString kCommand = QStringLiteral("echo kelvardesk-exec-ok");
const QString kOutput = QStringLiteral("kelvardesk-exec-ok");
const QString kReply = QStringLiteral("assistant: 命令结果：kelvardesk-exec-ok");

// The app's window against the real gateway while the agent runs a command (which the gateway holds for an
// operator's approval first).
class ToolActivityEndToEnd : public ShellWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway.isReady()) << gateway.error().toStdString();
        ShellWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        openChatOn(gateway.server());
    }

    // The newest row of the command (the session may hold older runs of it).
    QQuickItem* commandRow() {
        QQuickItem* newest = nullptr;
        for (QQuickItem* row : driver->findAll("toolCallRow"))
            if (QQuickItem* detail = driver->find("toolDetail", row); detail && detail->property("text") == kCommand)
                newest = row;
        return newest;
    }
    QString rowPart(const QString& name) {
        QQuickItem* row = commandRow();
        QQuickItem* part = row ? driver->find(name, row) : nullptr;
        return part ? part->property("text").toString() : QString();
    }
    // The command's output, opening its row first (it shows a frame or two after the click).
    QString shownOutput() {
        QQuickItem* row = commandRow();
        if (!row)
            return {};
        QQuickItem* call = row->parentItem();
        if (!call->property("open").toBool())
            driver->click(row);
        QQuickItem* output = driver->find("toolOutput", call);
        return output && output->isVisible() ? output->property("text").toString() : QString();
    }
    // The newest bubble that starts so, or -1.
    int lastIndexOf(const QString& prefix) {
        const QStringList shown = shownMessages();
        for (qsizetype i = shown.size() - 1; i >= 0; --i)
            if (shown[i].startsWith(prefix))
                return int(i);
        return -1;
    }

    E2eGateway gateway;
};

TEST_F(ToolActivityEndToEnd, TheCommandShowsAsARowWithItsOutputBeforeTheReplyAndAfterARestart) {
    chatViewModel().sendMessage(kExecPhrase);
    // The gateway holds the command for approval: its row says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPart("toolStatus") == "等待批准"; }, 120000))
        << shownMessages().join('\n').toStdString();
    EXPECT_EQ(rowPart("toolName"), "exec");
    shoot("tool-row-awaiting-approval");
    ASSERT_EQ(repo().execApprovals().size(), 1);
    runTask(repo().resolveExecApproval(repo().execApprovals().first().id, GatewayExecApprovalDecision::allowOnce));

    // Done, with its output, and above the reply that quotes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPart("toolStatus") == "完成"; }, 60000))
        << shownMessages().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOutput().trimmed() == kOutput; }, 10000))
        << shownOutput().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastIndexOf(kReply) > lastIndexOf("tools: exec " + kCommand) && repo().runId().isEmpty(); }, 60000))
        << shownMessages().join('\n').toStdString();
    std::printf("[tools] shown:\n%s\n", qPrintable(shownMessages().join('\n')));
    EXPECT_LT(lastIndexOf("tools: exec " + kCommand), lastIndexOf(kReply));
    QTest::qWait(300);
    shoot("tool-rows");

    // Read back from the history when the app starts again.
    restartApp();
    waitForChat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowPart("toolStatus") == "完成"; }, 15000))
        << shownMessages().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOutput().trimmed() == kOutput; }, 10000))
        << shownOutput().toStdString();
    EXPECT_LT(lastIndexOf("tools: exec " + kCommand), lastIndexOf(kReply));
    shoot("tool-rows-after-restart");
}

} // namespace
