import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk

// Asks for a session's new name. A blank name keeps the dialog open with a hint; otherwise it closes with the
// trimmed name in `chosenName`.
AppDialog {
    id: dialog
    objectName: "renameDialog"
    property var entry: ({})
    property string chosenName
    property bool invalid: false

    function openFor(entry) {
        dialog.entry = entry
        dialog.invalid = false
        field.text = entry.label || ""
        dialog.open()
    }
    function save() {
        const name = field.text.trim()
        if (name.length === 0) {
            dialog.invalid = true
            field.forceActiveFocus()
            return
        }
        dialog.chosenName = name
        dialog.accept()
    }

    width: Math.min(380, parent ? parent.width - 48 : 380)
    title: qsTr("修改会话名称")
    onOpened: field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingXs
        Label {
            text: qsTr("会话名称")
            color: dialog.invalid ? Theme.error : Theme.primary
            font.pixelSize: Theme.fontSmall
        }
        TextField {
            id: field
            objectName: "renameField"
            Layout.fillWidth: true
            placeholderText: qsTr("请输入会话名称")
            maximumLength: 80
            selectByMouse: true
            Accessible.name: qsTr("会话名称")
            onTextEdited: dialog.invalid = false
            onAccepted: dialog.save()
        }
        Label {
            objectName: "renameError"
            visible: dialog.invalid
            text: qsTr("请输入会话名称")
            color: Theme.error
            font.pixelSize: Theme.fontSmall
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "renameCancel"
            text: qsTr("取消")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "renameSave"
            text: qsTr("保存")
            flat: true
            // Saving validates first, so this button does not close the dialog by its role.
            onClicked: dialog.save()
        }
    }
}
