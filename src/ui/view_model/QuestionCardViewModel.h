#pragma once

#include "data/model/GatewayQuestionRecord.h"
#include "data/repository/QuestionStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <functional>

// The question card above the composer: the oldest prompt waiting in the open session, one question of it at
// a time. A single choice answers its question at once; several choices, an own answer ("其他…") or a secret
// are confirmed. When the last question has its answer, the prompt's answers go out together; "跳过" declines
// the whole prompt. The prompt in front keeps its place until it is answered or leaves; the gateway's refusal
// is shown on the card. Texts from the gateway are shown with their control characters marked.
class QuestionCardViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QuestionStore* store READ store WRITE setStore NOTIFY dependenciesChanged)
    Q_PROPERTY(QString sessionKey READ sessionKey WRITE setSessionKey NOTIFY dependenciesChanged)
    // A prompt waits in the open session.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    // Each option a map: "label" (as shown), "description" ("" when none), "selected".
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(bool multiSelect READ multiSelect NOTIFY changed)
    // "其他…" is offered: the question takes an own answer beside its options.
    Q_PROPERTY(bool allowsOther READ allowsOther NOTIFY changed)
    // The answer field is shown: for an own answer chosen with "其他…", a question without options, a secret.
    Q_PROPERTY(bool textShown READ textShown NOTIFY changed)
    // The answer is a secret: its field is masked.
    Q_PROPERTY(bool secret READ secret NOTIFY changed)
    // The question shown, counted from 0, among the prompt's questions.
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(int steps READ steps NOTIFY changed)
    // Other prompts of this session waiting behind the one shown.
    Q_PROPERTY(int waitingBehind READ waitingBehind NOTIFY changed)
    // The prompt's time left, "14:59"; "" when none is shown.
    Q_PROPERTY(QString countdown READ countdown NOTIFY countdownChanged)
    // The answer is on its way: the card takes no other until it is answered.
    Q_PROPERTY(bool resolving READ resolving NOTIFY changed)
    // Why the gateway refused the last answer; "" when it did not.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit QuestionCardViewModel(QObject* parent = nullptr);

    // Tests set the time (milliseconds since the Unix epoch) the countdown counts from.
    void setClock(std::function<qint64()> now);

    QuestionStore* store() const { return _store; }
    void setStore(QuestionStore* store);
    QString sessionKey() const { return _sessionKey; }
    void setSessionKey(const QString& key);

    bool shown() const { return _prompt.has_value(); }
    QString header() const;
    QString question() const;
    QVariantList options() const;
    bool multiSelect() const { return shown() && _current().multiSelect; }
    bool allowsOther() const;
    bool textShown() const;
    bool secret() const { return shown() && _current().isSecret; }
    int step() const { return _step; }
    int steps() const { return shown() ? int(_prompt->questions.size()) : 0; }
    int waitingBehind() const { return _waitingBehind; }
    QString countdown() const;
    bool resolving() const { return _resolving; }
    QString error() const { return _error; }

    // A single choice answers the question; with several choices it is picked or put back.
    Q_INVOKABLE void choose(int index);
    // Shows the field for an own answer.
    Q_INVOKABLE void chooseOther();
    // Answers the question with the choices picked and text, when either holds anything.
    Q_INVOKABLE void confirm(const QString& text);
    // Back to the question before, to answer it again.
    Q_INVOKABLE void back();
    // Declines the whole prompt.
    Q_INVOKABLE void skip();

    QCoro::Task<void> sendAsync(QString id, std::optional<QuestionStore::Answers> answers);

signals:
    void dependenciesChanged();
    void changed();
    void countdownChanged();

private:
    const GatewayQuestion& _current() const { return _prompt->questions.at(_step); }
    void _takeStoreState();
    void _startOver();
    // Keeps the answer of the question shown and moves on; after the last one, sends them all.
    void _answer(QStringList values);
    bool _takesInput() const { return shown() && !_resolving; }

    QPointer<QuestionStore> _store;
    QString _sessionKey;
    std::function<qint64()> _now;
    std::optional<GatewayQuestionRecord> _prompt;
    int _waitingBehind = 0;
    int _step = 0;
    QList<int> _picked;
    bool _otherChosen = false;
    QuestionStore::Answers _answers;
    bool _resolving = false;
    QString _error;
    QTimer _tick;
};
