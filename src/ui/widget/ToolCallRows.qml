import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// The tool calls of one assistant message as compact rows: the tool, what it works on and how far it got; a
// row opens to show the tool's output, long output folded. Many calls start folded under one summary line.
Rectangle {
    id: rows

    // [{id, name, detail, status, output}] in call order.
    property var calls: []
    property string summary: ""
    property real maxWidth: 600
    // Above this many calls the rows start folded under the summary.
    readonly property int foldAbove: 3
    // Lines of output shown before "展开全部".
    readonly property int outputLines: 12
    property bool expanded: calls.length <= foldAbove

    objectName: "toolCallRows"
    implicitWidth: maxWidth
    implicitHeight: content.implicitHeight + 2 * Theme.spacingS
    radius: Theme.radiusL
    color: Theme.surfaceContainer
    border.color: Theme.hairlineStrong

    function statusText(status) {
        return status === "approval" ? qsTr("等待批准")
             : status === "done" ? qsTr("完成")
             : status === "failed" ? qsTr("失败") : qsTr("运行中")
    }
    function statusColor(status) {
        return status === "approval" ? Theme.warning
             : status === "done" ? Theme.success
             : status === "failed" ? Theme.danger : Theme.primary
    }

    Column {
        id: content
        x: Theme.spacingM
        y: Theme.spacingS
        width: rows.width - 2 * Theme.spacingM
        spacing: Theme.spacingXs

        ItemDelegate {
            objectName: "toolCallSummary"
            visible: rows.calls.length > rows.foldAbove
            width: parent.width
            padding: Theme.spacingXs
            text: (rows.expanded ? "▾ " : "▸ ") + rows.summary
            font.pixelSize: Theme.fontSmall
            Accessible.name: rows.summary
            Accessible.role: Accessible.Button
            Accessible.onPressAction: rows.expanded = !rows.expanded
            onClicked: rows.expanded = !rows.expanded
        }

        Repeater {
            model: rows.expanded ? rows.calls : []
            delegate: Column {
                id: call
                required property var modelData
                required property int index
                property bool open: false
                property bool unfolded: false
                readonly property var lines: call.modelData.output.split("\n")
                readonly property bool folded: !call.unfolded && call.lines.length > rows.outputLines

                objectName: "toolCall:" + call.modelData.id
                width: content.width
                spacing: Theme.spacingXxs

                ItemDelegate {
                    id: head
                    objectName: "toolCallRow"
                    width: parent.width
                    padding: Theme.spacingXs
                    Accessible.name: call.modelData.name + " " + call.modelData.detail + " " + rows.statusText(call.modelData.status)
                    Accessible.role: Accessible.Button
                    Accessible.onPressAction: call.open = !call.open
                    onClicked: call.open = !call.open
                    contentItem: RowLayout {
                        spacing: Theme.spacingS
                        Label {
                            objectName: "toolName"
                            text: call.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.Medium
                            color: Theme.textOnSurface
                        }
                        Label {
                            objectName: "toolDetail"
                            Layout.fillWidth: true
                            text: call.modelData.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontMonospace
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textOnSurfaceVariant
                        }
                        Label {
                            objectName: "toolStatus"
                            text: rows.statusText(call.modelData.status)
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSmall
                            color: rows.statusColor(call.modelData.status)
                        }
                    }
                }

                Rectangle {
                    visible: call.open
                    width: parent.width
                    implicitHeight: output.implicitHeight + 2 * Theme.spacingS
                    radius: Theme.radiusS
                    color: Theme.sunken
                    Column {
                        id: output
                        x: Theme.spacingS
                        y: Theme.spacingS
                        width: parent.width - 2 * Theme.spacingS
                        Label {
                            objectName: "toolOutput"
                            width: parent.width
                            text: call.modelData.output === "" ? qsTr("（无输出）")
                                : call.folded ? call.lines.slice(0, rows.outputLines).join("\n")
                                : call.modelData.output
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            font.family: Theme.fontMonospace
                            font.pixelSize: Theme.fontSmall
                            color: Theme.textOnSurfaceVariant
                        }
                        Label {
                            objectName: "toolOutputMore"
                            visible: call.folded
                            text: qsTr("展开全部（共 %1 行）").arg(call.lines.length)
                            color: Theme.link
                            font.pixelSize: Theme.fontSmall
                            Accessible.name: text
                            Accessible.role: Accessible.Button
                            Accessible.onPressAction: call.unfolded = true
                            TapHandler { onTapped: call.unfolded = true }
                        }
                    }
                }
            }
        }
    }
}
