import QtQuick

// Says `fired` once, right after the first frame of the window it sits in.
Item {
    id: once
    signal fired()
    property bool done: false

    Connections {
        target: once.Window.window
        enabled: !once.done
        function onAfterAnimating() {
            once.done = true
            Qt.callLater(once.fired)
        }
    }
}
