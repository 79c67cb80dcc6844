#pragma once

#include "data/model/GatewayQuestionRecord.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

class GatewayRepository;
struct GatewayPushEvent;

// The questions the gateway's agent waits on the user to answer. Followed while connected with the questions
// scope: after every hello the events are followed and the list is read, and the two are matched by id, so
// that a prompt answered, cancelled or expired is never brought back by a list written before it, and one
// that races the list is shown once. Answering or skipping sends the answer; its failure propagates.
class QuestionStore : public QObject {
    Q_OBJECT
    // The key of each session that has prompts waiting, with how many wait there.
    Q_PROPERTY(QVariantMap waitingBySession READ waitingBySession NOTIFY pendingChanged)

public:
    // Each answer is the list of values given for one question, under its questionId.
    using Answers = QMap<QString, QStringList>;

    explicit QuestionStore(GatewayRepository& gateway, QObject* parent = nullptr);

    // The prompts waiting, oldest first.
    const QList<GatewayQuestionRecord>& pending() const { return _pending; }
    // Those to show in a session: its own, and those that belong to no session.
    QList<GatewayQuestionRecord> pendingIn(const QString& sessionKey) const;
    QVariantMap waitingBySession() const;

    // Sends the answers of a prompt, or declines it whole. The prompt leaves once the gateway took it, or
    // when the gateway says it waits no more.
    QCoro::Task<void> answer(QString id, Answers answers);
    QCoro::Task<void> cancel(QString id);

signals:
    void pendingChanged();

private:
    QCoro::Task<void> _resolve(QString id, Json params);
    void _follow();
    void _forget();
    QCoro::Task<void> _backfill(int generation);
    void _handleEvent(const GatewayPushEvent& event);
    // Shows the pending prompts that are not settled, taking the newer version of one already shown; a record
    // that waits no more settles it.
    void _add(const QList<GatewayQuestionRecord>& records);
    // Takes a prompt off the list for good on this connection.
    void _settle(const QString& id);
    // Replaces the list (oldest first) without the expired, and sets the expiry timer; notifies on a change.
    void _show(QList<GatewayQuestionRecord> records);

    GatewayRepository& _gateway;
    QList<GatewayQuestionRecord> _pending;
    // Ids answered, cancelled or expired on this connection.
    QSet<QString> _settled;
    // Each hello starts a new backfill; an answer to an older one is dropped.
    int _generation = 0;
    QTimer _expiry;
};
