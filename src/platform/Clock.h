#pragma once

#include <QCoroTask>
#include <chrono>

// Time for waits that poll: the real clock, or a test's clock that jumps ahead instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::milliseconds now() const = 0;
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;
};

// The system's steady clock and the event loop's timers.
class SystemClock : public Clock {
public:
    std::chrono::milliseconds now() const override;
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override;
};
