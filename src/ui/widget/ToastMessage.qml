import QtQuick
import QtQuick.Controls
import KelvarDesk
import KelvarDesk.Services

// A short toast near the bottom of the window ("取消发送"); it fades in and out on its own.
Rectangle {
    id: toast
    objectName: "toast"

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: parent.height * 0.15
    width: Math.min(label.implicitWidth + 40, parent.width - 48)
    height: label.implicitHeight + 20
    radius: height / 2
    color: Theme.floating
    border.width: 1
    border.color: Theme.hairline
    opacity: Notices.toastShown ? 1 : 0
    visible: opacity > 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: Notices.toastText

    Behavior on opacity { NumberAnimation { duration: 150 } }

    Label {
        id: label
        objectName: "toastText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.parent.width - 88)
        textFormat: Text.PlainText
        text: Notices.toastText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textOnSurface
        font.pixelSize: Theme.fontBody
    }
}
