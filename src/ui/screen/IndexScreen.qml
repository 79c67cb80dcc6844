import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The main window around the shell pages: the sidebar as a fixed panel (when switched on) or in a drawer pulled
// from the left edge, the connection banner, and the routed page. It connects to the selected gateway once its
// first frame is on screen.
Page {
    id: screen
    objectName: "indexScreen"
    required property int routeIndex

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: ConnViewModel.connect() }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            objectName: "sidebarPanel"
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            active: IndexController.sideBarVisible
            visible: active
            sourceComponent: SidebarWidget { onCloseDrawerRequested: drawer.close() }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ConnectionBanner {
                Layout.fillWidth: true
                visible: ConnViewModel.statusMessage !== "" && !ConnViewModel.connected
                reconnecting: ConnViewModel.isReconnecting
                message: ConnViewModel.statusMessage
                onRetry: ConnViewModel.reconnect()
            }

            // The routed page; replaced only when the location's path changes.
            Loader {
                id: content
                objectName: "shellContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                property string path

                function follow() {
                    const path = Router.pathAt(screen.routeIndex)
                    if (path === content.path || !Router.inShellAt(screen.routeIndex))
                        return
                    content.path = path
                    content.setSource("qrc:/qt/qml/KelvarDesk/" + Router.pageAt(screen.routeIndex) + ".qml",
                                      { "routeIndex": screen.routeIndex })
                }
                Component.onCompleted: follow()
                Connections {
                    target: Router
                    function onLocationChanged() { content.follow() }
                }
            }

            Item { Layout.preferredHeight: 12 }
        }
    }

    Drawer {
        id: drawer
        objectName: "sidebarDrawer"
        edge: Qt.LeftEdge
        width: 280
        height: screen.height
        interactive: true
        // Opened only by pulling it from the window's edge.
        SidebarWidget {
            anchors.fill: parent
            onCloseDrawerRequested: drawer.close()
        }
        // Whatever field held the keyboard gives it up once the drawer is gone.
        onClosed: Qt.callLater(() => screen.forceActiveFocus())
    }
}
