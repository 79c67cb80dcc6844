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
    title: "Kelvar助手"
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

    // Rebuilds the page stack from the router: one page per stacked location.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent

        // Shell routes are drawn inside the main shell, which follows the location itself.
        function pageUrl(index) {
            const page = Router.inShellAt(index) ? "MainShell" : Router.pageAt(index)
            return "qrc:/qt/qml/KelvarDesk/" + page + ".qml"
        }
        function sync() {
            const depth = Router.depth
            const bottom = pages.depth > 0 ? pages.get(0, StackView.DontLoad) : null
            if (depth === 1 && Router.inShellAt(0) && bottom && bottom.isShell === true) {
                // Another shell page: the shell stays (and with it the connection and the sidebar).
                if (pages.depth > 1)
                    pages.pop(bottom)
            } else if (depth === pages.depth + 1) {
                pages.push(pageUrl(depth - 1), { "routeIndex": depth - 1 })
            } else if (depth === pages.depth - 1) {
                pages.pop()
            } else {
                pages.clear(StackView.Immediate)
                for (let i = 0; i < depth; ++i)
                    pages.push(pageUrl(i), { "routeIndex": i }, StackView.Immediate)
            }
        }
        Component.onCompleted: sync()
        Connections {
            target: Router
            function onLocationChanged() { pages.sync() }
        }
    }

    NoticeOverlay {
        anchors.fill: parent
    }
}
