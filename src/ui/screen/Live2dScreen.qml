import QtQuick
import QtWebEngine
import KelvarDesk
import KelvarDesk.Services

// The avatar: a page of our own, served from the app's assets to this machine, in a web view. Audio reaches it
// through the controller; the page says in its console when playback has ended.
Item {
    id: screen
    required property Live2dController controller
    objectName: "live2dScreen"

    Live2dScreenModel {
        id: model
        objectName: "live2dModel"
        controller: screen.controller
    }

    WebEngineView {
        id: web
        objectName: "live2dWebView"
        anchors.fill: parent
        backgroundColor: Theme.background
        settings.playbackRequiresUserGesture: false
        settings.showScrollBars: false
        url: model.pageUrl
        Accessible.role: Accessible.Animation
        Accessible.name: qsTr("形象")
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                model.pageFinishedLoading()
        }
        onJavaScriptConsoleMessage: (level, message) => model.consoleMessage(message)
        Component.onCompleted: model.webView = web
    }

    Component.onCompleted: model.start()
}
