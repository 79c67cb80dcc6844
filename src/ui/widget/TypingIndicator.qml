import QtQuick
import KelvarDesk

// Three dots rising in turn while the agent works on a reply. They move in steps a few times a second rather
// than in a smooth animation: the window is redrawn only on a step, which matters while a reply streams and
// on machines that draw without a GPU.
Rectangle {
    id: bubble
    objectName: "typingIndicator"
    implicitWidth: 64
    implicitHeight: 36
    radius: 18
    color: Theme.surfaceContainerHigh
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("正在输入")

    // The raised dot; the fourth step is a rest with all three down.
    property int step: 0
    Timer {
        interval: 250
        running: bubble.visible
        repeat: true
        onTriggered: bubble.step = (bubble.step + 1) % 4
    }

    Row {
        anchors.centerIn: parent
        spacing: 6
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property bool raised: bubble.step === index
                width: 8
                height: 8
                radius: Theme.radiusS
                y: raised ? -4 : 0
                color: Theme.textOnSurfaceVariant
                opacity: raised ? 1 : 0.35
            }
        }
    }
}
