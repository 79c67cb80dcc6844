import QtQuick
import KelvarDesk

// Three dots rising and fading in turn while the agent works on a reply.
Rectangle {
    id: bubble
    objectName: "typingIndicator"
    implicitWidth: 64
    implicitHeight: 36
    radius: 18
    color: Theme.surfaceContainerHigh
    Accessible.role: Accessible.Indicator
    Accessible.name: "正在输入"

    Row {
        anchors.centerIn: parent
        spacing: 6
        Repeater {
            model: 3
            Rectangle {
                id: dot
                required property int index
                width: 8
                height: 8
                radius: 4
                color: Theme.textOnSurfaceVariant
                opacity: 0.35

                SequentialAnimation on opacity {
                    loops: Animation.Infinite
                    PauseAnimation { duration: dot.index * 160 }
                    NumberAnimation { to: 1; duration: 280; easing.type: Easing.OutQuad }
                    NumberAnimation { to: 0.35; duration: 280; easing.type: Easing.InQuad }
                    PauseAnimation { duration: (2 - dot.index) * 160 + 200 }
                }
                transform: Translate {
                    SequentialAnimation on y {
                        loops: Animation.Infinite
                        PauseAnimation { duration: dot.index * 160 }
                        NumberAnimation { to: -4; duration: 280; easing.type: Easing.OutQuad }
                        NumberAnimation { to: 0; duration: 280; easing.type: Easing.InQuad }
                        PauseAnimation { duration: (2 - dot.index) * 160 + 200 }
                    }
                }
            }
        }
    }
}
