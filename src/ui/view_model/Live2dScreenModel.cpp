/*
 * Serves the avatar page over loopback HTTP, tracks whether the page has loaded and whether audio
 * is playing, and plays audio by running a script in the web view. start must come first: it binds
 * the page server, publishes pageUrl and attaches to the controller. speakEncodedAudio does
 * nothing until the screen reports pageFinishedLoading. The page tells when playback ends only
 * through console lines, which the screen passes to consoleMessage and which clear audioPlaying.
 * Destruction detaches from the controller and closes the server.
 */
#include "ui/view_model/Live2dScreenModel.h"

#include "platform/AssetHttpServer.h"
#include "ui/view_model/Live2dController.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcLive2d, "Live2dScreen")

const QString kPlaybackFinished = QStringLiteral("音频播放完成");
// consoleMessage compares whole console lines against these three texts. The decoding script below
// logs the failure text itself when it cannot convert, so a failed conversion also clears
// audioPlaying.
const QString kPlaybackStopped = QStringLiteral("音频播放已停止");
const QString kPlaybackFailed = QStringLiteral("音频播放出错");

// Runs in the page with SOURCE replaced by the audio's source as a single-quoted string. A data URI is
// decoded here rather than fetched: a spoken sentence in Base64 runs past the web view's URL length limit.
// Decoding resamples to the decoding context's rate, so the context is made at the audio's own rate where its
// header tells it (MP3 frames, WAV); the WAV data then keeps the rate the audio came with.
const char kDecodeToWavTemplate[] = R"JS((async function () {
  const source = 'SOURCE';
  function sampleRateOf(bytes) {
    if (bytes.length >= 12 && String.fromCharCode(...bytes.subarray(0, 4)) === 'RIFF' &&
        String.fromCharCode(...bytes.subarray(8, 12)) === 'WAVE') {
      for (let at = 12; at + 16 <= bytes.length;) {
        const view = new DataView(bytes.buffer, bytes.byteOffset + at);
        const size = view.getUint32(4, true);
        if (String.fromCharCode(...bytes.subarray(at, at + 4)) === 'fmt ') return view.getUint32(12, true);
        at += 8 + size + (size & 1);
      }
      return 0;
    }
    let start = 0;
    if (bytes.length >= 10 && String.fromCharCode(...bytes.subarray(0, 3)) === 'ID3') {
      start = 10 + (((bytes[6] & 0x7f) << 21) | ((bytes[7] & 0x7f) << 14) | ((bytes[8] & 0x7f) << 7) |
                    (bytes[9] & 0x7f)) + ((bytes[5] & 0x10) ? 10 : 0);
    } else if (bytes.length < 2 || bytes[0] !== 0xff || (bytes[1] & 0xe0) !== 0xe0) {
      return 0;
    }
    const rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
    for (let i = start; i + 2 < bytes.length && i < start + 8192; ++i) {
      if (bytes[i] !== 0xff || (bytes[i + 1] & 0xe0) !== 0xe0) continue;
      const version = (bytes[i + 1] >> 3) & 3, layer = (bytes[i + 1] >> 1) & 3;
      const bitrate = bytes[i + 2] >> 4, rate = (bytes[i + 2] >> 2) & 3;
      if (version !== 1 && layer !== 0 && bitrate !== 15 && rate !== 3) return rates[version][rate];
    }
    return 0;
  }
  try {
    let bytes;
    if (source.startsWith('data:')) {
      const text = atob(source.substring(source.indexOf(',') + 1));
      bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    } else {
      const response = await fetch(source);
      bytes = new Uint8Array(await response.arrayBuffer());
    }
    const rate = sampleRateOf(bytes);
    const context = rate ? new AudioContext({ sampleRate: rate }) : new AudioContext();
    let decoded;
    try {
      decoded = await context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    } finally {
      context.close();
    }
    const sampleRate = decoded.sampleRate;
    const samples = decoded.getChannelData(0);
    const n = samples.length;
    const wav = new ArrayBuffer(44 + 2 * n);
    const view = new DataView(wav);
    const ascii = (at, text) => { for (let i = 0; i < text.length; ++i) view.setUint8(at + i, text.charCodeAt(i)); };
    ascii(0, 'RIFF');
    view.setUint32(4, 36 + 2 * n, true);
    ascii(8, 'WAVE');
    ascii(12, 'fmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, 1, true);
    view.setUint32(24, sampleRate, true);
    view.setUint32(28, 2 * sampleRate, true);
    view.setUint16(32, 2, true);
    view.setUint16(34, 16, true);
    ascii(36, 'data');
    view.setUint32(40, 2 * n, true);
    for (let i = 0; i < n; ++i) {
      const s = Math.max(-1, Math.min(1, samples[i]));
      view.setInt16(44 + 2 * i, s < 0 ? s * 0x8000 : s * 0x7fff, true);
    }
    const url = URL.createObjectURL(new Blob([wav], { type: 'audio/wav' }));
    if (window.__live2dWavUrl) {
      try { URL.revokeObjectURL(window.__live2dWavUrl); } catch (e) {}
    }
    window.__live2dWavUrl = url;
    console.log('音频已转为 WAV，采样率 ' + sampleRate + '，样本数 ' + n);
    playAudio(url);
  } catch (error) {
    console.error('音频转 WAV 失败: ' + error);
    console.log('音频播放出错');
  }
})();)JS";
} // namespace

// The leading colon makes this a path in the Qt resource system, so the page files are built into
// the program.
const QString Live2dScreenModel::kAssetRoot = QStringLiteral(":/assets/live2d");

Live2dScreenModel::Live2dScreenModel(QObject* parent) : Live2dScreenModel(kAssetRoot, parent) {}

// The server is a child of this object and listens only once start is called.
Live2dScreenModel::Live2dScreenModel(const QString& assetRoot, QObject* parent)
    : QObject(parent), _server(new AssetHttpServer(assetRoot, this)) {}

Live2dScreenModel::~Live2dScreenModel() {
    // detach clears the controller's pointer only if it still points at this screen, so a newer
    // screen stays attached.
    if (_controller)
        _controller->detach(this);
    // Cleared first, so any _runScript from here on reports false.
    _webView = nullptr;
    _server->close();
}

void Live2dScreenModel::setController(Live2dController* controller) {
    if (_controller == controller)
        return;
    if (_controller)
        _controller->detach(this);
    _controller = controller;
    // Attaching waits for start: a controller set before start is attached by start itself.
    if (_started && _controller)
        _controller->attach(this);
    emit controllerChanged();
}

void Live2dScreenModel::setWebView(QObject* view) {
    if (_webView == view)
        return;
    _webView = view;
    emit webViewChanged();
}

void Live2dScreenModel::start() {
    // Runs once only, even when the server could not listen; a second call does nothing.
    if (_started)
        return;
    _started = true;
    // Loopback only, and the page address names the address bound: "localhost" may resolve to ::1 first,
    // where another program could answer.
    const quint16 port = _server->listen(kPort);
    // On failure pageUrl stays empty, so the page never loads and speakEncodedAudio drops all
    // audio.
    if (port == 0) {
        qCWarning(lcLive2d) << "Live2D 页面服务无法启动，形象不显示";
    } else {
        if (port != kPort)
            qCInfo(lcLive2d) << "端口" << kPort << "已被占用，Live2D 页面改用端口" << port;
        _pageUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/index.html").arg(port));
        emit pageUrlChanged();
    }
    // Attached even when the server failed; the controller then hands audio here, and it is
    // dropped.
    if (_controller)
        _controller->attach(this);
}

void Live2dScreenModel::pageFinishedLoading() {
    // Only the first load signals; a later reload neither resets nor repeats it.
    if (_pageLoaded)
        return;
    _pageLoaded = true;
    qCDebug(lcLive2d) << "Live2D WebView 已加载完成。";
    emit stateChanged();
}

void Live2dScreenModel::consoleMessage(const QString& message) {
    qCDebug(lcLive2d).noquote() << message;
    // Any other console line is only logged.
    if (message == kPlaybackFinished || message == kPlaybackStopped || message == kPlaybackFailed)
        _setAudioPlaying(false);
}

QCoro::Task<void> Live2dScreenModel::speakEncodedAudio(QString source) {
    // With no web view, or before the page has loaded, the audio is dropped and the task completes
    // at once.
    if (!_webView || !_pageLoaded)
        co_return;
    if (_audioPlaying) {
        // A failed stop is only logged; the wait still runs before the new audio is handed over.
        if (!_runScript(QStringLiteral("stopAudio();")))
            qCDebug(lcLive2d) << "停止播放出错: 网页视图已关闭";
        // This object may be destroyed while the coroutine is suspended on the timer; the weak
        // pointer detects that afterwards.
        QPointer<Live2dScreenModel> self(this);
        // A coarse timer may fire up to 5 % early; the page is given the whole second.
        QTimer wait;
        wait.setTimerType(Qt::PreciseTimer);
        wait.setSingleShot(true);
        wait.start(kStopWait);
        co_await wait;
        // Closed while waiting: the audio has nowhere to go.
        if (!self)
            co_return;
    }
    // If the web view is gone, audioPlaying is left as it was.
    if (!_runScript(_decodeToWavJs(source))) {
        qCDebug(lcLive2d) << "播放转码音频时出错: 网页视图已关闭";
        co_return;
    }
    // Set as soon as the script is handed over, before the page actually plays; only a console
    // line clears it.
    _setAudioPlaying(true);
}

QString Live2dScreenModel::_decodeToWavJs(const QString& source) {
    // Escapes the source for the single-quoted script string, backslashes first so the escapes
    // added after them are not doubled; it's becomes it\'s.
    QString quoted = source;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    // The template holds the upper-case marker once, inside the quoted constant, so only that
    // place is replaced.
    return QString::fromUtf8(kDecodeToWavTemplate).replace(QStringLiteral("SOURCE"), quoted);
}

bool Live2dScreenModel::_runScript(const QString& script) {
    // Calls the view's runJavaScript by name; true means only that the call was made, not that the
    // script ran without error.
    return _webView && QMetaObject::invokeMethod(_webView, "runJavaScript", Q_ARG(QString, script));
}

void Live2dScreenModel::_setAudioPlaying(bool playing) {
    // stateChanged is emitted only when the value really changes.
    if (_audioPlaying == playing)
        return;
    _audioPlaying = playing;
    emit stateChanged();
}
