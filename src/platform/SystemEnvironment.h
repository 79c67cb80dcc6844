#pragma once

#include <QProcessEnvironment>
#include <QString>

// The process environment that the local OpenClaw services read afresh on every use.
class SystemEnvironment {
public:
    virtual ~SystemEnvironment() = default;
    virtual QProcessEnvironment variables() const = 0;
    virtual QString currentDirectory() const = 0;
};

// This process's own environment and working folder.
class ProcessSystemEnvironment : public SystemEnvironment {
public:
    QProcessEnvironment variables() const override;
    QString currentDirectory() const override;
};
