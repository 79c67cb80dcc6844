/*
 * Shows one session's waiting prompts from the store as a card, one question at a time, and sends
 * the answers back through the store. _takeStoreState rebuilds the card whenever the store, the
 * session key or the store's pending list changes. choose, chooseOther and confirm feed _answer,
 * which moves _step forward until the last question and then calls sendAsync; skip sends a cancel
 * instead. While a send is on its way, _resolving blocks all input, and a refusal puts the same
 * prompt back at its first question with the error shown. A one-second timer refreshes the
 * countdown only while a prompt is shown.
 */
#include "ui/view_model/QuestionCardViewModel.h"

#include "data/service/GatewayErrors.h"
#include "ui/view_model/ExecApprovalViewModel.h"
#include "util/RevealedText.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQuestionCard, "QuestionCardViewModel")

namespace {
// Keeps only the text of revealControlCharacters' result, so any text from the gateway is shown
// with its control characters marked.
QString revealed(const QString& text) {
    return revealControlCharacters(text).text;
}
} // namespace

// The clock defaults to wall-clock milliseconds since the epoch; setClock can replace it.
QuestionCardViewModel::QuestionCardViewModel(QObject* parent)
    : QObject(parent), _now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // Emits countdownChanged once a second; _takeStoreState starts the timer when a prompt is
    // shown and stops it otherwise.
    _tick.setInterval(1000);
    connect(&_tick, &QTimer::timeout, this, &QuestionCardViewModel::countdownChanged);
}

void QuestionCardViewModel::setClock(std::function<qint64()> now) {
    _now = std::move(now);
    emit countdownChanged();
}

void QuestionCardViewModel::setStore(QuestionStore* store) {
    if (_store == store)
        return;
    // Drops every connection from the old store to this card, so a store that was replaced no
    // longer refreshes it.
    if (_store)
        disconnect(_store, nullptr, this, nullptr);
    _store = store;
    if (_store)
        connect(_store, &QuestionStore::pendingChanged, this, &QuestionCardViewModel::_takeStoreState);
    emit dependenciesChanged();
    // Reads the new store at once instead of waiting for its next pendingChanged.
    _takeStoreState();
}

void QuestionCardViewModel::setSessionKey(const QString& key) {
    if (_sessionKey == key)
        return;
    _sessionKey = key;
    emit dependenciesChanged();
    _takeStoreState();
}

void QuestionCardViewModel::_takeStoreState() {
    // Without a store the list is empty, so the card hides.
    QList<GatewayQuestionRecord> here = _store ? _store->pendingIn(_sessionKey) : QList<GatewayQuestionRecord>();
    // The prompt in front keeps its place while it waits, so the one the user is answering is the one sent.
    const auto kept = std::find_if(here.cbegin(), here.cend(), [&](const GatewayQuestionRecord& r) {
        return _prompt && r.id == _prompt->id;
    });
    std::optional<GatewayQuestionRecord> front;
    // Example: B is shown and [A, B, C] are pending, so B stays in front with waitingBehind 2; if
    // B has left, A takes the front.
    if (kept != here.cend())
        front = *kept;
    else if (!here.isEmpty())
        front = here.first();
    // Compares ids, and a missing prompt counts as an empty id, so a refresh of the same prompt
    // keeps its step, answers and error.
    const bool frontChanged = (front ? front->id : QString()) != (_prompt ? _prompt->id : QString());
    _prompt = std::move(front);
    _waitingBehind = shown() ? int(here.size()) - 1 : 0;
    if (frontChanged) {
        _step = 0;
        _answers.clear();
        _error.clear();
        _startOver();
    }
    if (shown())
        _tick.start();
    else
        _tick.stop();
    emit changed();
    emit countdownChanged();
}

void QuestionCardViewModel::_startOver() {
    _picked.clear();
    _otherChosen = false;
}

QString QuestionCardViewModel::header() const {
    return shown() ? revealed(_current().header) : QString();
}

QString QuestionCardViewModel::question() const {
    return shown() ? revealed(_current().question) : QString();
}

QVariantList QuestionCardViewModel::options() const {
    QVariantList out;
    if (!shown() || _current().isSecret)
        return out;
    const QList<GatewayQuestionOption>& options = _current().options;
    for (int i = 0; i < options.size(); ++i)
        out << QVariantMap{{QStringLiteral("label"), revealed(options[i].label)},
                           {QStringLiteral("description"), revealed(options[i].description.value_or(QString()))},
                           {QStringLiteral("selected"), _picked.contains(i)}};
    return out;
}

bool QuestionCardViewModel::allowsOther() const {
    return shown() && _current().isOther && !_current().isSecret && !_current().options.isEmpty();
}

bool QuestionCardViewModel::textShown() const {
    return shown() && (_otherChosen || (_current().takesText() && !allowsOther()));
}

QString QuestionCardViewModel::countdown() const {
    // Time left is the prompt's expiry minus the clock's now, both in milliseconds.
    return shown() ? execApprovalCountdownText(_prompt->expiresAtMs - _now()) : QString();
}

void QuestionCardViewModel::choose(int index) {
    // Ignored while a send is on its way, for a secret, and for an index outside the options.
    if (!_takesInput() || _current().isSecret || index < 0 || index >= _current().options.size())
        return;
    if (!_current().multiSelect) {
        _answer({_current().options[index].label});
        return;
    }
    // removeOne returns false when the index was not picked, so a second choose on the same option
    // takes it back.
    if (!_picked.removeOne(index))
        _picked << index;
    emit changed();
}

void QuestionCardViewModel::chooseOther() {
    if (!_takesInput() || !allowsOther() || _otherChosen)
        return;
    _otherChosen = true;
    emit changed();
}

void QuestionCardViewModel::confirm(const QString& text) {
    if (!_takesInput())
        return;
    QStringList values;
    // Sorting sends the picks in option order: picks made as [2, 0] send option 0's label, then
    // option 2's.
    std::sort(_picked.begin(), _picked.end());
    for (const int index : std::as_const(_picked))
        values << _current().options[index].label;
    // A secret is sent exactly as typed; a visible answer without the blanks around it.
    const QString typed = _current().isSecret ? text : text.trimmed();
    if (textShown() && !typed.isEmpty())
        values << typed;
    // With nothing picked and an empty field, nothing is sent and the question stays.
    if (!values.isEmpty())
        _answer(values);
}

void QuestionCardViewModel::back() {
    if (!_takesInput() || _step == 0)
        return;
    --_step;
    // After the decrement, _current() is the question returned to, so its stored answer is the one
    // dropped.
    _answers.remove(_current().questionId);
    _startOver();
    _error.clear();
    emit changed();
}

void QuestionCardViewModel::skip() {
    if (_takesInput())
        sendAsync(_prompt->id, std::nullopt);
}

void QuestionCardViewModel::_answer(QStringList values) {
    _answers[_current().questionId] = std::move(values);
    _startOver();
    // Example: with 3 questions, an answer at step 1 moves to step 2; an answer at step 2 sends
    // all three.
    if (_step + 1 < steps()) {
        ++_step;
        emit changed();
        return;
    }
    sendAsync(_prompt->id, _answers);
}

QCoro::Task<void> QuestionCardViewModel::sendAsync(QString id, std::optional<QuestionStore::Answers> answers) {
    // A second send while one is on its way, or a send without a store, does nothing.
    if (_resolving || !_store)
        co_return;
    // The card may be destroyed while the store call is awaited, and self is checked before any
    // member is touched again.
    QPointer<QuestionCardViewModel> self(this);
    QPointer<QuestionStore> store(_store);
    _resolving = true;
    _error.clear();
    emit changed();
    std::exception_ptr failure;
    try {
        if (answers)
            co_await store->answer(id, std::move(*answers));
        else
            co_await store->cancel(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _resolving = false;
    if (failure) {
        // The log names the prompt, never what was answered: a secret must not reach it.
        const QString text = gatewayErrorText(failure);
        qCWarning(lcQuestionCard).noquote() << "Answering question" << id << "failed:" << text;
        // Still waiting: the refusal stays on its card, and the user answers it again from its first question.
        if (_prompt && _prompt->id == id) {
            _error = text;
            _step = 0;
            _answers.clear();
            _startOver();
        }
    }
    emit changed();
}
