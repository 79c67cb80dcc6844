#pragma once

#include "data/model/NotificationPreferences.h"
#include "data/service/GatewayPush.h"
#include "ui/view_model/AttentionPolicy.h"
#include "util/Json.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <memory>

class DesktopNotifier;
class GatewayRepository;
class QuestionStore;
class QWindow;
class Router;
class SharedPreferencesService;


// Tells the user, through the desktop's notifications, of what ends or waits while they look elsewhere: a
// reply finished, an exec approval or a question of the agent waiting, a scheduled job that failed, the
// connection lost for a minute. Holds the notification settings the "通知" page edits, the pause the tray
// switches, and the count of what waits for the tray's badge.
class NotificationCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool replyFinished READ replyFinished WRITE setReplyFinished NOTIFY preferencesChanged)
    Q_PROPERTY(bool execApproval READ execApproval WRITE setExecApproval NOTIFY preferencesChanged)
    Q_PROPERTY(bool question READ question WRITE setQuestion NOTIFY preferencesChanged)
    Q_PROPERTY(bool cronFailed READ cronFailed WRITE setCronFailed NOTIFY preferencesChanged)
    Q_PROPERTY(bool connectionLost READ connectionLost WRITE setConnectionLost NOTIFY preferencesChanged)
    Q_PROPERTY(bool hideContent READ hideContent WRITE setHideContent NOTIFY preferencesChanged)
    Q_PROPERTY(bool quietHours READ quietHours WRITE setQuietHours NOTIFY preferencesChanged)
    // Minutes after midnight.
    Q_PROPERTY(int quietStartMinute READ quietStartMinute WRITE setQuietStartMinute NOTIFY preferencesChanged)
    Q_PROPERTY(int quietEndMinute READ quietEndMinute WRITE setQuietEndMinute NOTIFY preferencesChanged)
    // Nothing is notified while paused; for this run only.
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    // Closing the window keeps the app in the tray; on by default where the desktop has a tray.
    Q_PROPERTY(bool closeToTray READ closeToTray WRITE setCloseToTray NOTIFY trayChanged)
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayChanged)
    // Exec approvals and questions that wait for the user.
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY waitingCountChanged)

public:
    NotificationCenter(GatewayRepository& gateway, QuestionStore& questions, SharedPreferencesService& preferences,
                       Router& router, QObject* parent = nullptr);
    ~NotificationCenter() override;

    // The window whose activity decides what the user sees, and where notifications go once there is one.
    void setWindow(QWindow* window);
    void setNotifier(std::unique_ptr<DesktopNotifier> notifier);
    void setTrayAvailable(bool available);
    // How long the connection must stay lost before it is notified; tests shorten it.
    void setConnectionLossDelay(std::chrono::milliseconds delay) { _connectionLoss.setInterval(delay); }

    const NotificationPreferences& preferences() const { return _preferences; }
    bool replyFinished() const { return _preferences.replyFinished; }
    bool execApproval() const { return _preferences.execApproval; }
    bool question() const { return _preferences.question; }
    bool cronFailed() const { return _preferences.cronFailed; }
    bool connectionLost() const { return _preferences.connectionLost; }
    bool hideContent() const { return _preferences.hideContent; }
    bool quietHours() const { return _preferences.quietHours; }
    int quietStartMinute() const { return _preferences.quietStartMinute; }
    int quietEndMinute() const { return _preferences.quietEndMinute; }
    void setReplyFinished(bool on) { _update(&NotificationPreferences::replyFinished, on); }
    void setExecApproval(bool on) { _update(&NotificationPreferences::execApproval, on); }
    void setQuestion(bool on) { _update(&NotificationPreferences::question, on); }
    void setCronFailed(bool on) { _update(&NotificationPreferences::cronFailed, on); }
    void setConnectionLost(bool on) { _update(&NotificationPreferences::connectionLost, on); }
    void setHideContent(bool on) { _update(&NotificationPreferences::hideContent, on); }
    void setQuietHours(bool on) { _update(&NotificationPreferences::quietHours, on); }
    void setQuietStartMinute(int minute) { _update(&NotificationPreferences::quietStartMinute, minute); }
    void setQuietEndMinute(int minute) { _update(&NotificationPreferences::quietEndMinute, minute); }

    bool paused() const { return _paused; }
    void setPaused(bool paused);
    bool closeToTray() const;
    void setCloseToTray(bool on);
    bool trayAvailable() const { return _trayAvailable; }
    int waitingCount() const { return _waitingCount; }

    // "HH:mm" of a minute after midnight, for the quiet hours' choices.
    Q_INVOKABLE static QString minuteText(int minute);

signals:
    void preferencesChanged();
    void pausedChanged();
    void trayChanged();
    void waitingCountChanged();
    // A notification was clicked: the window should come forward, on the session when one is named.
    void openRequested(const QString& sessionKey);

private:
    template <typename T> void _update(T NotificationPreferences::*field, T value);
    void _onPush(const GatewayPush& push);
    void _onReplyFinal(const Json& payload);
    void _onCronEvent(const Json& payload);
    void _onGatewayChanged();
    void _onQuestionsChanged();
    void _followConnection();
    void _countWaiting();
    void _notify(const AttentionEvent& event);
    AttentionView _view() const;
    QString _sessionName(const QString& key) const;

    GatewayRepository& _gateway;
    QuestionStore& _questions;
    SharedPreferencesService& _store;
    Router& _router;
    NotificationPreferences _preferences;
    std::unique_ptr<DesktopNotifier> _notifier;
    QPointer<QWindow> _window;
    bool _paused = false;
    bool _trayAvailable = false;
    int _waitingCount = 0;
    // What was notified already, so that a list read again after a reconnect or an event repeated tells nothing
    // twice.
    QSet<QString> _seenRuns;
    QSet<QString> _seenApprovals;
    QSet<QString> _seenQuestions;
    bool _wasConnected = false;
    QTimer _connectionLoss;
};
