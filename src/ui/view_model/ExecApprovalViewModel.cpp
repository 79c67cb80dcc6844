#include "ui/view_model/ExecApprovalViewModel.h"

#include "data/repository/GatewayRepository.h"
#include "data/service/GatewayErrors.h"
#include "ui/view_model/Notices.h"
#include "util/RevealedText.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <QCoreApplication>

Q_LOGGING_CATEGORY(lcExecApproval, "ExecApprovalViewModel")

namespace {

// Long enough for a hand to leave a button when the request under it changes, short enough not to hold up
// an answer to the request the user is reading.
constexpr int kArmingMs = 600;
// A piece of the command is laid out at a time; a megabyte on one line must not freeze the window.
constexpr qsizetype kPieceLength = 1000;
// Beyond this the user has to scroll to see the whole command.
constexpr qsizetype kLongLines = 10;
constexpr qsizetype kLongLength = 800;

// The lines of a text, each cut into pieces of at most kPieceLength code units (never between the two halves
// of a character).
QStringList piecesOf(const QString& text) {
    QStringList pieces;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        qsizetype from = 0;
        do {
            qsizetype length = std::min(kPieceLength, line.size() - from);
            if (from + length < line.size() && line[from + length].isLowSurrogate())
                --length;
            pieces << line.mid(from, length).toString();
            from += length;
        } while (from < line.size());
    }
    return pieces;
}

QString noticeFor(const QString& command, int marked) {
    QStringList notice;
    if (marked > 0)
        notice << QCoreApplication::translate("ExecApprovalViewModel", "命令中有 %1 个控制字符或双向文本控制字符，已显示为 ⟨U+…⟩ 标记：它们会让命令看起来"
                      "与实际运行的不同。")
                      .arg(marked);
    const qsizetype lines = command.count(u'\n') + 1;
    if (lines > kLongLines || command.size() > kLongLength)
        notice << QCoreApplication::translate("ExecApprovalViewModel", "命令很长（%1 行，%2 个字符），请滚动查看全部内容后再决定。")
                      .arg(lines)
                      .arg(command.size());
    return notice.join(u'\n');
}

QString revealed(const std::optional<QString>& text) {
    return revealControlCharacters(text.value_or(QString())).text;
}

QVariantMap describe(const GatewayExecApproval& a) {
    const RevealedText command = revealControlCharacters(a.command);
    return {{QStringLiteral("id"), a.id},
            {QStringLiteral("command"), a.command},
            {QStringLiteral("commandLines"), piecesOf(command.text)},
            {QStringLiteral("commandNotice"), noticeFor(a.command, command.marked)},
            {QStringLiteral("agent"), revealed(a.agentId)},
            {QStringLiteral("session"), revealed(a.sessionKey)},
            {QStringLiteral("host"), revealed(a.host)},
            {QStringLiteral("cwd"), revealed(a.cwd)},
            {QStringLiteral("warning"), revealed(a.warningText)},
            {QStringLiteral("canAllowAlways"), a.allows(GatewayExecApprovalDecision::allowAlways)}};
}

} // namespace

ExecApprovalViewModel::ExecApprovalViewModel(GatewayRepository& gateway, Notices& notices, QObject* parent)
    : QObject(parent), _gateway(gateway), _notices(notices),
      _now([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    _tick.setInterval(1000);
    connect(&_tick, &QTimer::timeout, this, &ExecApprovalViewModel::countdownChanged);
    _arming.setSingleShot(true);
    _arming.setInterval(kArmingMs);
    connect(&_arming, &QTimer::timeout, this, &ExecApprovalViewModel::armedChanged);
    connect(&_gateway, &GatewayRepository::changed, this, &ExecApprovalViewModel::_takeRepositoryState);
    _takeRepositoryState();
}

void ExecApprovalViewModel::setClock(std::function<qint64()> now) {
    _now = std::move(now);
    emit countdownChanged();
}

// The repository notifies for every change of the gateway's state; the dialog moves only when its list does.
void ExecApprovalViewModel::_takeRepositoryState() {
    QList<GatewayExecApproval> next = _gateway.execApprovals();
    // The request in front keeps its place while it waits, so the one under the user's eyes is the one
    // answered.
    if (pending()) {
        const QString& front = _shown.first().id;
        const auto kept = std::find_if(next.cbegin(), next.cend(),
                                       [&](const GatewayExecApproval& a) { return a.id == front; });
        if (kept != next.cend())
            next.move(kept - next.cbegin(), 0);
    }
    if (next == _shown)
        return;
    const bool frontChanged = next.value(0) != _shown.value(0);
    _shown = std::move(next);
    if (frontChanged) {
        _current = pending() ? describe(_shown.first()) : QVariantMap();
        const bool wasArmed = armed();
        if (pending())
            _arming.start();
        else
            _arming.stop();
        if (armed() != wasArmed)
            emit armedChanged();
    }
    if (pending())
        _tick.start();
    else
        _tick.stop();
    emit changed();
    emit countdownChanged();
}

QString ExecApprovalViewModel::countdown() const {
    return pending() ? execApprovalCountdownText(_shown.first().expiresAtMs - _now()) : QString();
}

void ExecApprovalViewModel::copyCommand() {
    if (!pending())
        return;
    QGuiApplication::clipboard()->setText(_shown.first().command);
    _notices.showToast(tr("命令已复制"), 4000);
}

void ExecApprovalViewModel::_answerCurrent(GatewayExecApprovalDecision decision) {
    if (pending() && armed())
        resolveAsync(_shown.first().id, decision);
}

QCoro::Task<bool> ExecApprovalViewModel::resolveAsync(QString id, GatewayExecApprovalDecision decision) {
    if (_resolving)
        co_return false;
    QPointer<ExecApprovalViewModel> self(this);
    _resolving = true;
    emit changed();
    std::exception_ptr failure;
    try {
        co_await _gateway.resolveExecApproval(id, decision);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    _resolving = false;
    emit changed();
    if (failure) {
        const QString text = gatewayErrorText(failure);
        qCWarning(lcExecApproval).noquote() << "Answering exec approval" << id << "failed:" << text;
        _notices.showError(text);
    }
    co_return !failure;
}

QString execApprovalCountdownText(qint64 remainingMs) {
    const qint64 seconds = remainingMs > 0 ? (remainingMs + 999) / 1000 : 0;
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, hours ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds : minutesAndSeconds;
}
