import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk

// Shown instead of the app when the local database cannot be opened: what is wrong, where the file is, and
// the ways on. The file is only ever renamed, never overwritten.
ApplicationWindow {
    id: window
    objectName: "databaseErrorScreen"
    required property QtObject viewModel

    width: 720
    height: 800
    minimumWidth: 390
    minimumHeight: 600
    visible: true
    title: qsTr("Kelvar助手")
    color: Theme.background

    Material.theme: Material.Dark
    Material.primary: Theme.seed
    Material.accent: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.textOnSurface
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody

    component Heading: Label {
        Layout.fillWidth: true
        color: Theme.textOnSurfaceVariant
        font.pixelSize: Theme.fontSmall + 1
        font.weight: Font.Medium
    }

    // Text the user may select and copy (a path, an error message).
    component CopyableText: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.WrapAnywhere
        color: Theme.textOnSurface
        selectionColor: Theme.primaryContainer
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 48, 560)
            x: (scroll.availableWidth - width) / 2
            spacing: 14

            Item { Layout.preferredHeight: 24 }

            Label {
                objectName: "databaseErrorTitle"
                Layout.fillWidth: true
                text: qsTr("无法打开本地数据库")
                color: Theme.error
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "databaseErrorProblem"
                Layout.fillWidth: true
                text: window.viewModel.problem
                color: Theme.textOnSurface
                font.pixelSize: Theme.fontBody + 2
                wrapMode: Text.Wrap
            }

            Heading { text: qsTr("文件位置") }
            CopyableText {
                objectName: "databaseErrorFile"
                text: window.viewModel.databaseFile
            }

            Heading { text: qsTr("详细信息") }
            CopyableText {
                objectName: "databaseErrorDetail"
                text: window.viewModel.detail
                color: Theme.textOnSurfaceVariant
                font.pixelSize: Theme.fontSmall + 1
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: qsTr("保存的网关和设备身份都在这个文件里。程序不会覆盖或删除它：“移到一旁并重新开始”会把它改名后留在同一文件夹，再用一个新的空数据库启动。")
                color: Theme.textOnSurfaceVariant
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "databaseErrorAction"
                Layout.fillWidth: true
                visible: text.length > 0
                text: window.viewModel.actionError
                color: Theme.error
                wrapMode: Text.Wrap
            }

            PillButton {
                objectName: "databaseMoveAside"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: window.viewModel.fileExists
                text: qsTr("移到一旁并重新开始")
                onClicked: window.viewModel.moveAsideAndStartFresh()
                Accessible.onPressAction: window.viewModel.moveAsideAndStartFresh()
            }
            PillButton {
                objectName: "databaseRetry"
                Layout.fillWidth: true
                outlined: true
                text: qsTr("重试")
                onClicked: window.viewModel.retry()
                Accessible.onPressAction: window.viewModel.retry()
            }
            PillButton {
                objectName: "databaseQuit"
                Layout.fillWidth: true
                outlined: true
                text: qsTr("退出")
                onClicked: Qt.quit()
                Accessible.onPressAction: Qt.quit()
            }

            Item { Layout.preferredHeight: 24 }
        }
    }
}
