/*
 * Wraps a step in a coroutine that awaits it and logs any exception, then starts that wrapper
 * without keeping its task.
 */
#include "util/DetachedTask.h"

namespace {
QCoro::Task<void> awaitLogging(QCoro::Task<void> step, const QLoggingCategory& log, const char* what) {
    try {
        co_await std::move(step);
    } catch (const std::exception& e) {
        qCWarning(log) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(log) << what << "failed";
    }
}
} // namespace

void runDetached(QCoro::Task<void> step, const QLoggingCategory& log, const char* what) {
    awaitLogging(std::move(step), log, what);
}
