import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Shown when the microphone gave no audio. "知道了" closes; "跳到设置" closes and opens the system's microphone
// settings, offered only where the system has such a page or program. Needs nothing from its owner but open().
AppDialog {
    id: dialog
    objectName: "micDeviceDialog"

    width: Math.min(420, parent ? parent.width - 48 : 420)
    title: qsTr("麦克风无法使用")

    MicDeviceDialogViewModel {
        id: opener
    }

    Label {
        objectName: "micDeviceDialogText"
        width: parent.width
        text: qsTr("没有收到麦克风音频。可能是系统未允许桌面应用使用麦克风，也可能是麦克风被其他程序占用或设备异常。")
        wrapMode: Text.Wrap
        color: Theme.textOnSurfaceVariant
    }

    footer: DialogButtonBox {
        Button {
            objectName: "micDeviceDialogClose"
            text: qsTr("知道了")
            flat: true
            Accessible.name: text
            Accessible.onPressAction: dialog.reject()
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "micDeviceDialogSettings"
            visible: opener.canOpenSettings
            text: qsTr("跳到设置")
            flat: true
            Material.foreground: Theme.primary
            Accessible.name: text
            Accessible.onPressAction: dialog.accept()
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: opener.openMicSettings()
}
