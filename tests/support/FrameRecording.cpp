/*
 * Writes the one-line JSON records that FrameRecording.h describes. Frames from the fake arrive
 * through recordFake and recordFakeInvalidOnPurpose. Frames from the app arrive through a Qt
 * message handler that takes the messages of the gateway frames category. Every record passes
 * through append, which does nothing unless the folder variable is set, and which tags the record
 * with the running gtest test. recordAppFrames stores the category name first, then chains its
 * handler and filter onto the ones installed before them.
 */
#include "support/FrameRecording.h"

#include "data/service/GatewaySession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace {

const char* const kFolderVariable = "KELVARDESK_RECORD_FRAMES";

// Empty outside a running test, so records written then carry no "test" key.
QString currentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name()) : QString();
}

void append(Json record) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        return;
    if (const QString test = currentTest(); !test.isEmpty())
        record["test"] = toStd(test);
    QDir().mkpath(folder);
    // Each process appends to a file named by its own process id, so parallel test processes do
    // not share a file.
    QFile file(QDir(folder).filePath(QStringLiteral("%1.jsonl").arg(QCoreApplication::applicationPid())));
    // When the file cannot be opened the record is dropped without an error. The replace handler
    // turns invalid UTF-8 into replacement characters, so dump does not throw.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(
            QByteArray::fromStdString(record.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n'));
}

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;
// Read once before the filter goes in: the filter runs while the category registers itself, where asking for
// the category again would wait on its own construction.
const char* framesCategory = nullptr;

// Rules set later (the app's log level, a test's own) must not switch the trace off.
void keepFramesTraced(QLoggingCategory* category) {
    // The earlier filter runs first, so its decision stands for every other category. Debug output
    // is then forced on for the frames category alone.
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), framesCategory) == 0)
        category->setEnabled(QtDebugMsg, true);
}

void recordTracedFrame(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Frame messages stop here and are not passed on, so the earlier handler never prints them.
    if (qstrcmp(context.category, framesCategory) == 0) {
        append(Json{{"from", "app"}, {"frame", parseJsonOrDiscarded(message.toStdString())}});
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

namespace FrameRecording {

bool enabled() {
    return !qEnvironmentVariableIsEmpty(kFolderVariable);
}

void recordFake(const Json& frame, const QString& method) {
    Json record{{"from", "fake"}, {"frame", frame}};
    if (!method.isEmpty())
        record["method"] = toStd(method);
    append(std::move(record));
}

void recordFakeInvalidOnPurpose(const QString& text) {
    append(Json{{"from", "fake"}, {"invalidOnPurpose", true}, {"text", toStd(text)}});
}

void recordAppFrames() {
    if (!enabled())
        return;
    // Has to be set before installFilter, because installing a filter runs it at once over every
    // category already registered.
    framesCategory = lcGatewayFrames().categoryName();
    previousHandler = qInstallMessageHandler(recordTracedFrame);
    previousFilter = QLoggingCategory::installFilter(keepFramesTraced);
}

} // namespace FrameRecording
