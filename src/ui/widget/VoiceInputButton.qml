import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Press and hold to talk: release to send, slide up more than 50 px before releasing to cancel ("取消发送").
// The owner connects the three actions to the recogniser. For screen readers one press action starts and the
// next one sends.
Item {
    id: button
    objectName: "voiceInputButton"

    signal startRequested()
    signal stopRequested()
    signal cancelRequested()

    implicitHeight: 40
    implicitWidth: 200

    Accessible.role: Accessible.Button
    Accessible.name: gesture.label
    Accessible.onPressAction: gesture.pressed ? gesture.release() : gesture.press(0)

    VoiceInputViewModel {
        id: gesture
        onStarted: button.startRequested()
        onStopped: button.stopRequested()
        onCancelled: {
            Notices.showToast(qsTr("取消发送"))
            button.cancelRequested()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: gesture.pressed ? Theme.pressedOverlay : area.containsMouse ? Theme.hoverOverlay : "transparent"
    }

    RowLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingS

        Row {
            objectName: "voiceLevelBars"
            visible: gesture.pressed && !gesture.cancelling
            spacing: 3
            Layout.alignment: Qt.AlignVCenter
            Repeater {
                model: gesture.levels
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: modelData
                    radius: 1.5
                    color: Theme.primary
                }
            }
        }
        Label {
            objectName: "voiceInputLabel"
            text: gesture.label
            color: gesture.cancelling ? Theme.danger : Theme.textOnSurface
            font.pixelSize: Theme.fontBody
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        pressAndHoldInterval: 300
        onPressAndHold: (mouse) => gesture.press(mouse.y)
        onPositionChanged: (mouse) => gesture.move(mouse.y)
        onReleased: gesture.release()
        onCanceled: gesture.release()
    }
}
