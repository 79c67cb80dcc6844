import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The gateway's agent wants to run a command on its host and waits for the user's word. The dialog stands
// while any request waits, one at a time, the others queued behind it: it goes only when the request is decided
// (here, elsewhere) or expires, so a tap outside or Escape does not close it. "允许一次" runs this command once,
// "总是允许" also trusts it from now on (offered only where the gateway takes it), "拒绝" refuses it.
// The command is what will run, so all of it is shown as plain text: characters that would hide or reorder
// parts of it appear as marks, every line is there, and a long one scrolls inside a bounded box.
AppDialog {
    id: dialog
    objectName: "execApprovalDialog"

    readonly property var request: ExecApprovalViewModel.current
    readonly property bool answering: ExecApprovalViewModel.resolving

    visible: ExecApprovalViewModel.pending
    closePolicy: Popup.NoAutoClose
    width: Math.min(560, parent ? parent.width - 2 * Theme.spacingXl : 560)
    title: qsTr("智能体请求执行命令")

    component Fact: RowLayout {
        property string label
        property string value
        Layout.fillWidth: true
        visible: value !== ""
        spacing: Theme.spacingM
        Label {
            Layout.preferredWidth: 64
            text: parent.label
            color: Theme.outline
        }
        Label {
            objectName: "approvalFact:" + parent.label
            Layout.fillWidth: true
            text: parent.value
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: Theme.textOnSurface
        }
    }

    component Answer: Button {
        id: answer
        property color tone: Theme.textOnSurface
        signal chosen()
        flat: true
        enabled: !dialog.answering && ExecApprovalViewModel.armed
        Material.foreground: tone
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: answer.chosen()
        onClicked: answer.chosen()
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingM

        Label {
            Layout.fillWidth: true
            text: qsTr("它要在网关所在的主机上运行下面这条命令，请确认后再放行。")
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }
        Rectangle {
            objectName: "approvalCommandBox"
            Layout.fillWidth: true
            // Tall enough for a dozen lines, never so tall that the dialog outgrows the window.
            implicitHeight: Math.min(command.contentHeight,
                                     Math.min(300, (dialog.parent ? dialog.parent.height : 600) * 0.35))
                            + 2 * Theme.spacingM
            radius: Theme.radiusM
            color: Theme.sunken
            border.color: Theme.hairline
            ListView {
                id: command
                objectName: "approvalCommand"
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                anchors.rightMargin: copyCommand.width
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: dialog.request.commandLines ?? []
                ScrollBar.vertical: commandScroll
                delegate: Label {
                    required property string modelData
                    objectName: "approvalCommandLine"
                    width: ListView.view.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.family: "monospace"
                    color: Theme.textOnSurface
                }
            }
            // Under the copy button, at the box's edge.
            ScrollBar {
                id: commandScroll
                anchors.top: copyCommand.bottom
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.margins: Theme.spacingXs
                policy: command.contentHeight > command.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            IconToolButton {
                id: copyCommand
                objectName: "approvalCopyCommand"
                anchors.top: parent.top
                anchors.right: parent.right
                width: 32
                height: 32
                padding: 6
                tip: qsTr("复制命令")
                iconPath: Icons.copy
                iconSize: 18
                iconColor: Theme.textOnSurfaceVariant
                onActivated: ExecApprovalViewModel.copyCommand()
            }
        }
        Label {
            objectName: "approvalCommandNotice"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.request.commandNotice ?? ""
            wrapMode: Text.Wrap
            color: Theme.warning
        }
        Label {
            objectName: "approvalWarning"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.request.warning ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.warning
        }
        Fact { label: qsTr("智能体"); value: dialog.request.agent ?? "" }
        Fact { label: qsTr("会话"); value: dialog.request.session ?? "" }
        Fact { label: qsTr("工作目录"); value: dialog.request.cwd ?? "" }
        Fact { label: qsTr("剩余时间"); value: ExecApprovalViewModel.countdown }
        Label {
            objectName: "approvalQueue"
            Layout.fillWidth: true
            visible: ExecApprovalViewModel.waitingBehind > 0
            text: qsTr("之后还有 %1 条请求等待审批").arg(ExecApprovalViewModel.waitingBehind)
            color: Theme.outline
            font.pixelSize: Theme.fontSmall
        }
    }

    footer: RowLayout {
        spacing: Theme.spacingS
        Item { Layout.fillWidth: true }
        Answer {
            objectName: "approvalDeny"
            text: qsTr("拒绝")
            tone: Theme.danger
            onChosen: ExecApprovalViewModel.deny()
        }
        Answer {
            objectName: "approvalAllowAlways"
            visible: dialog.request.canAllowAlways === true
            text: qsTr("总是允许")
            onChosen: ExecApprovalViewModel.allowAlways()
        }
        Answer {
            objectName: "approvalAllowOnce"
            Layout.rightMargin: Theme.spacingM
            text: qsTr("允许一次")
            tone: Theme.primary
            onChosen: ExecApprovalViewModel.allowOnce()
        }
    }
}
