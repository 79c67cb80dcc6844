import QtQuick
import QtQuick.Controls
import QtWebEngine
import KelvarDesk
import KelvarDesk.Services

// One page of the documentation site in an embedded web view, titled by the screen that opened it.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/webview"

    readonly property var query: Router.queryAt(routeIndex)
    readonly property string assetPath: query.assetPath ?? ""
    title: query.title ?? ""

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: page.title }

    WebEngineView {
        id: web
        objectName: "webView"
        anchors.fill: parent
        backgroundColor: Theme.background
        url: DocsSite.pageUrl(page.assetPath)
    }

    ProgressBar {
        objectName: "webProgress"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: web.loading
        from: 0
        to: 100
        value: web.loadProgress
    }
}
