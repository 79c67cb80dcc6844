#pragma once

#include "util/Completion.h"

#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <memory>

// Awaits the task, or fails with the error made by onTimeout when the limit passes first. The task itself goes on
// in the background; its late result is dropped.
template <typename T, typename MakeError>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit, MakeError onTimeout) {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    Completion<Value> done;
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [done, onTimeout]() mutable { done.fail(onTimeout()); });
    timer->start(limit);
    [](QCoro::Task<T> inner, Completion<Value> target) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                target.complete();
            } else {
                target.complete(co_await std::move(inner));
            }
        } catch (...) {
            target.fail(std::current_exception());
        }
    }(std::move(task), done);
    // The timer dies with this frame, so a late timeout cannot touch anything.
    if constexpr (std::is_void_v<T>)
        co_await done;
    else
        co_return co_await done;
}

// The same for a one-shot completion.
template <typename T, typename MakeError>
QCoro::Task<T> withTimeout(Completion<T> completion, std::chrono::milliseconds limit, MakeError onTimeout) {
    return withTimeout([](Completion<T> c) -> QCoro::Task<T> { co_return co_await c; }(std::move(completion)), limit,
                       std::move(onTimeout));
}

// The generic text of a wait that ran out, e.g. "TimeoutException after 0:00:06.000000: Future not completed".
inline QString timeoutText(std::chrono::milliseconds limit) {
    const qint64 ms = limit.count();
    return QStringLiteral("TimeoutException after %1:%2:%3.%4: Future not completed")
        .arg(ms / 3600000)
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms % 1000) * 1000, 6, 10, QLatin1Char('0'));
}
