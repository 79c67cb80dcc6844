import QtQuick
import KelvarDesk
import KelvarDesk.Services

// The frame of the shell routes. Without a selected gateway it shows the setup screen; with one, the main
// window, built afresh whenever another gateway is selected so that nothing of the previous one survives.
Item {
    id: shell
    objectName: "mainShell"
    required property int routeIndex
    readonly property bool isShell: true

    // Which frame stands: "" for the setup screen, else the selected gateway's id.
    property string frameKey: ServerViewModel.selectedServerId !== "" ? "server:" + ServerViewModel.selectedServerId : ""
    // Rebuilt on the next turn of the event loop, like any rebuild: the change may come from inside the page
    // that is about to go, which finishes what it was doing first.
    onFrameKeyChanged: rebuildSoon.restart()
    Component.onCompleted: rebuild()

    // The key the standing frame was built for.
    property string builtKey: ""
    function rebuild() {
        if (frame.item && builtKey === frameKey)
            return
        // The setup screen saves the server it connects to, then decides where to go: it stays until it has.
        if (builtKey === "" && frame.item && frame.item.item && frame.item.item.connecting === true)
            return
        builtKey = frameKey
        frame.sourceComponent = null
        frame.sourceComponent = frameKey === "" ? setupFrame : indexFrame
    }

    Loader {
        id: frame
        anchors.fill: parent
    }
    // Over whichever frame stands, whenever the gateway holds a command for the user's decision.
    ExecApprovalDialog {}
    Timer {
        id: rebuildSoon
        interval: 0
        onTriggered: shell.rebuild()
    }

    Component {
        id: indexFrame
        IndexScreen { routeIndex: shell.routeIndex }
    }
    Component {
        id: setupFrame
        Loader {
            id: setupLoader
            Component.onCompleted: setSource("qrc:/qt/qml/KelvarDesk/" + Router.pageFor("/setup") + ".qml",
                                             { "routeIndex": shell.routeIndex })
            // A stand-in page names the location it stands for.
            onLoaded: if (item.hasOwnProperty("location")) item.location = "/setup"
            Connections {
                target: setupLoader.item
                ignoreUnknownSignals: true
                function onConnectingChanged() { rebuildSoon.restart() }
            }
        }
    }
}
