import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk

// What the user confirms before a ClawHub install: name, summary, ClawHub's security verdict, downloads, last
// update, the reference that will be installed, version and publisher. All of it comes from the registry and
// is shown as plain text. "验证并安装" accepts; "取消" rejects; a tap outside closes without an answer.
AppDialog {
    id: dialog
    // A map of SkillViewModel.review, kept as it was when the dialog opened.
    property var review: ({})
    // The user's answer: true, false, or undefined when the dialog was closed some other way.
    property var answer: undefined
    signal answered(var answer)

    function show(card) {
        dialog.review = card
        dialog.answer = undefined
        dialog.open()
    }

    width: Math.min(440, parent ? parent.width - 48 : 440)
    title: qsTr("查看 ClawHub 技能")
    onAccepted: dialog.answer = true
    onRejected: dialog.answer = false
    onClosed: dialog.answered(dialog.answer)

    component Fact: ColumnLayout {
        property string label
        property string value
        // Shown whole, wrapping anywhere instead of cut short: for the reference the install asks for.
        property bool exact: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        visible: value !== ""
        spacing: Theme.spacingXxs
        Label {
            text: parent.label
            font.pixelSize: Theme.fontSmall
            color: Theme.outline
        }
        Label {
            objectName: "reviewFact:" + parent.label
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: parent.value
            elide: parent.exact ? Text.ElideNone : Text.ElideRight
            wrapMode: parent.exact ? Text.WrapAnywhere : Text.NoWrap
            color: Theme.textOnSurface
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingM

        Label {
            objectName: "reviewName"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: dialog.review.displayName ?? ""
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
        Label {
            objectName: "reviewSummary"
            Layout.fillWidth: true
            visible: text !== ""
            textFormat: Text.PlainText
            text: dialog.review.summary ?? ""
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }
        RowLayout {
            visible: (dialog.review.verdict ?? "") !== ""
            spacing: Theme.spacingS
            Label {
                text: qsTr("安全审核")
                color: Theme.outline
            }
            Label {
                objectName: "reviewVerdict"
                textFormat: Text.PlainText
                text: dialog.review.verdict ?? ""
                color: Theme[dialog.review.verdictTone ?? "outline"] ?? Theme.outline
                font.weight: Font.DemiBold
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: (dialog.review.downloads ?? "") !== "" || (dialog.review.updatedAt ?? "") !== ""
            Fact { label: qsTr("下载"); value: dialog.review.downloads ?? "" }
            Fact { label: qsTr("最近更新"); value: dialog.review.updatedAt ?? "" }
        }
        Fact { label: qsTr("安装标识"); value: dialog.review.reference ?? ""; exact: true }
        RowLayout {
            Layout.fillWidth: true
            Fact { label: qsTr("版本"); value: dialog.review.version ?? "" }
            Fact { label: qsTr("发布者"); value: dialog.review.publisher ?? "" }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "reviewCancel"
            text: qsTr("取消")
            flat: true
            Accessible.name: text
            Accessible.onPressAction: dialog.reject()
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "reviewInstall"
            text: qsTr("验证并安装")
            flat: true
            Material.foreground: Theme.primary
            Accessible.name: text
            Accessible.onPressAction: dialog.accept()
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
