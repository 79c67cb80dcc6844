#pragma once

#include "ui/view_model/Live2dController.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>

class AssetHttpServer;

// The avatar view's side of its page: serves the page from the asset folder to this machine, knows whether
// the page has loaded and whether it is playing audio, and drives it by running scripts in the web view. The
// web view itself is the screen's; it reports its creation, its end of loading and its console messages here.
class Live2dScreenModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Live2dController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QObject* webView READ webView WRITE setWebView NOTIFY webViewChanged)
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageUrlChanged)
    Q_PROPERTY(bool pageLoaded READ pageLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool audioPlaying READ audioPlaying NOTIFY stateChanged)

public:
    static constexpr quint16 kPort = 10327;
    // A running playback is stopped this long before the next one is handed over.
    static constexpr std::chrono::milliseconds kStopWait{1000};
    static const QString kAssetRoot; // ":/assets/live2d"

    explicit Live2dScreenModel(QObject* parent = nullptr);
    Live2dScreenModel(const QString& assetRoot, QObject* parent);
    ~Live2dScreenModel() override;

    Live2dController* controller() const { return _controller; }
    // Detaches from the controller held before.
    void setController(Live2dController* controller);
    QObject* webView() const { return _webView; }
    void setWebView(QObject* view);
    // Empty until start has found a port for the page server.
    QUrl pageUrl() const { return _pageUrl; }
    bool pageLoaded() const { return _pageLoaded; }
    bool audioPlaying() const { return _audioPlaying; }

    // Starts the page server and attaches to the controller.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pageFinishedLoading();
    Q_INVOKABLE void consoleMessage(const QString& message);

    // Stops audio still playing (and waits kStopWait), then has the page turn the source into WAV data and
    // play it. Dropped before the page has loaded.
    QCoro::Task<void> speakEncodedAudio(QString source);

signals:
    void controllerChanged();
    void webViewChanged();
    void pageUrlChanged();
    void stateChanged();

private:
    // The script that decodes the source in the page, makes WAV data of its first channel and plays it.
    static QString _decodeToWavJs(const QString& source);
    // False when there is no web view to run it in.
    bool _runScript(const QString& script);
    void _setAudioPlaying(bool playing);

    AssetHttpServer* _server;
    QPointer<Live2dController> _controller;
    QPointer<QObject> _webView;
    QUrl _pageUrl;
    bool _started = false;
    bool _pageLoaded = false;
    bool _audioPlaying = false;
};
