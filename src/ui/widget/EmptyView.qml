import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A centred notice where a list has nothing to show: an icon, a title, a line of text and, when actionText is
// given, a button.
ColumnLayout {
    id: view
    property string iconPath
    property color iconColor: Theme.outline
    property string title
    property string text
    property string actionText
    signal action()

    spacing: Theme.spacingS
    PathIcon {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 56
        Layout.preferredHeight: 56
        svgPath: view.iconPath
        stroked: true
        strokeWidth: 1.5
        color: view.iconColor
    }
    Label {
        objectName: view.objectName + "Title"
        Layout.alignment: Qt.AlignHCenter
        textFormat: Text.PlainText
        text: view.title
        font.pixelSize: Theme.fontTitle
        color: Theme.textOnSurface
    }
    Label {
        objectName: view.objectName + "Text"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        visible: text !== ""
        textFormat: Text.PlainText
        text: view.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textOnSurfaceVariant
    }
    PillButton {
        objectName: view.objectName + "Action"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingS
        Layout.preferredWidth: 160
        visible: view.actionText !== ""
        text: view.actionText
        Accessible.onPressAction: view.action()
        onClicked: view.action()
    }
}
