#pragma once

#include "platform/Clock.h"
#include "platform/PortProbe.h"
#include "platform/SystemEnvironment.h"

#include <QList>
#include <chrono>

// A process environment made by the test.
class FakeSystemEnvironment : public SystemEnvironment {
public:
    QProcessEnvironment environment{QProcessEnvironment::InheritFromParent};
    QString directory = QStringLiteral("C:\\Work");

    FakeSystemEnvironment() { environment.clear(); }
    void set(const QString& name, const QString& value) { environment.insert(name, value); }
    QProcessEnvironment variables() const override { return environment; }
    QString currentDirectory() const override { return directory; }
};

// A clock that jumps ahead by the time asked instead of sleeping.
class FakeClock : public Clock {
public:
    std::chrono::milliseconds time{0};
    QList<std::chrono::milliseconds> sleeps;

    std::chrono::milliseconds now() const override { return time; }
    QCoro::Task<void> sleep(std::chrono::milliseconds duration) override {
        sleeps << duration;
        time += duration;
        co_return;
    }
};

// Answers port probes from a list, in turn (the last answer again and again); records each probe.
class FakePortProbe : public PortProbe {
public:
    QList<bool> answers{false};
    struct Probe {
        QString host;
        int port;
        std::chrono::milliseconds timeout;
        bool operator==(const Probe&) const = default;
    };
    QList<Probe> probes;

    QCoro::Task<bool> isTcpPortOpen(QString host, int port, std::chrono::milliseconds timeout) override {
        probes << Probe{host, port, timeout};
        co_return answers.size() > 1 ? answers.takeFirst() : answers.first();
    }
};
