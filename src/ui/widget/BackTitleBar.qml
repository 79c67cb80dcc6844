import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import KelvarDesk
import KelvarDesk.Services

// The title bar of a page pushed over another: a back button on the left and the page's title centred.
ToolBar {
    id: titleBar
    property string title
    // Where the back button leads; a page that may also stand alone on the stack says where.
    property var goBack: () => Router.pop()

    Material.background: Theme.background
    Material.elevation: 0
    height: 56

    IconToolButton {
        id: back
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingXs
        anchors.verticalCenter: parent.verticalCenter
        tip: qsTr("返回")
        iconPath: "M 20 12 L 5 12 M 11 5 L 4 12 L 11 19"
        iconSize: 24
        onActivated: titleBar.goBack()
    }

    Label {
        objectName: "titleText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (back.width + 12))
        text: titleBar.title
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.fontTitle
        font.weight: Font.Medium
        color: Theme.textOnSurface
    }
}
