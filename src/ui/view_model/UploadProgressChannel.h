#pragma once

#include <QObject>
#include <QString>

// The upload progress of one message, from 0 to 1, for the bubble that shows it. Nothing is buffered: a
// listener sees the reports made after it connected, and the current value.
class UploadProgressChannel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString messageId READ messageId CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)

public:
    UploadProgressChannel(const QString& messageId, QObject* parent);

    QString messageId() const { return _messageId; }
    double progress() const { return _progress; }
    bool isClosed() const { return _closed; }

    // Clamped to [0, 1]; ignored once closed.
    Q_INVOKABLE void report(double progress);
    void close();

signals:
    void progressChanged(double progress);
    void closedChanged();

private:
    QString _messageId;
    double _progress = 0;
    bool _closed = false;
};
