import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import KelvarDesk.Services

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 800
    minimumWidth: 390
    minimumHeight: 800
    visible: true
    title: qsTr("Kelvar助手")
    color: Theme.background

    Material.theme: Material.Dark
    Material.primary: Theme.seed
    Material.accent: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.textOnSurface
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody

    Component.onCompleted: {
        window.show()
        window.requestActivate()
    }

    // Mirrors the router's stack: one page per stacked location, whatever the router did to get there.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent

        // The router serial of each page shown, bottom first; the StackView's own depth follows it.
        property var shownSerials: []

        // Shell routes are drawn inside the main shell, which follows the location itself.
        function pageUrl(index) {
            const page = Router.inShellAt(index) ? "MainShell" : Router.pageAt(index)
            return "qrc:/qt/qml/KelvarDesk/" + page + ".qml"
        }
        // A shown page stands for the router's page at that position when it is that very page, or when both
        // are shell pages: the shell stays (and with it the connection and the sidebar) and shows the new route.
        function stillShows(index) {
            if (shownSerials[index] === Router.serialAt(index))
                return true
            const item = pages.get(index, StackView.DontLoad)
            return Router.inShellAt(index) && item !== null && item.isShell === true
        }
        function sync() {
            const depth = Router.depth
            let kept = 0
            while (kept < depth && kept < shownSerials.length && stillShows(kept))
                ++kept
            const serials = []
            for (let i = 0; i < depth; ++i)
                serials.push(Router.serialAt(i))
            const shown = shownSerials.length
            shownSerials = serials
            if (kept === shown && depth === shown + 1) {
                pages.push(pageUrl(kept), { "routeIndex": kept })
            } else if (kept === depth && shown === depth + 1) {
                pages.pop()
            } else {
                // Anything else (a go that replaced the stack, a page swapped under others) is rebuilt from the
                // first page that differs, at once.
                if (kept === 0)
                    pages.clear(StackView.Immediate)
                else if (kept < shown)
                    pages.pop(pages.get(kept - 1, StackView.DontLoad), StackView.Immediate)
                for (let i = kept; i < depth; ++i)
                    pages.push(pageUrl(i), { "routeIndex": i }, StackView.Immediate)
            }
        }
        Component.onCompleted: sync()
        Connections {
            target: Router
            function onLocationChanged() { pages.sync() }
        }
    }

    CrashReportOffer {}

    NoticeOverlay {
        anchors.fill: parent
    }
}
