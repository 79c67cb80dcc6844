import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Stands in for a screen that is not built yet: names the location it was reached by.
Page {
    id: page
    required property int routeIndex
    property string location: Router.pathAt(routeIndex)
    objectName: "page:" + location

    background: Rectangle { color: Theme.background }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingM
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Kelvar助手"
            font.pixelSize: Theme.fontHeadline
            color: Theme.primary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "页面建设中：" + page.location
            color: Theme.textOnSurfaceVariant
        }
        // Until the sidebar and the connect screen exist, the user guide is reached from here.
        Button {
            objectName: "openHelpButton"
            Layout.alignment: Qt.AlignHCenter
            text: "使用指南"
            Accessible.name: text
            Accessible.onPressAction: Router.push("/help")
            onClicked: Router.push("/help")
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            visible: Router.depth > 1
            text: "返回"
            Accessible.name: text
            Accessible.onPressAction: Router.pop()
            onClicked: Router.pop()
        }
    }
}
