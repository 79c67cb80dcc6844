import QtQuick
import QtQuick.Controls
import KelvarDesk
import KelvarDesk.Services

// The modal progress indicator: dims the whole window and swallows every click, key and wheel turn until hidden.
Rectangle {
    id: overlay
    objectName: "progressOverlay"

    anchors.fill: parent
    color: Theme.scrim
    visible: Notices.progressShown
    focus: visible

    Accessible.role: Accessible.ProgressBar
    Accessible.name: Notices.progressText.length > 0 ? Notices.progressText : qsTr("请稍候")

    Keys.onPressed: event => event.accepted = true

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(120, column.implicitWidth + 48)
        height: column.implicitHeight + 48
        radius: Theme.radiusXl
        color: Theme.surfaceContainerHigh

        Column {
            id: column
            anchors.centerIn: parent
            spacing: Theme.spacingL
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                running: overlay.visible
            }
            Label {
                objectName: "progressText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, overlay.width - 96)
                visible: text.length > 0
                textFormat: Text.PlainText
                text: Notices.progressText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textOnSurface
            }
        }
    }
}
