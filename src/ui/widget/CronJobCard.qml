import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// One scheduled job on the list: status dot and title, description, schedule and agent chips, then the last
// and next runs beside "立即运行". A tap opens the job; a long press (or a right click) asks for its menu.
Rectangle {
    id: card
    // A map of CronViewModel.jobCards.
    property var job: ({})
    property bool busy: false
    signal opened()
    signal runRequested()
    signal menuRequested(real x, real y)

    // The meta line's parts in order, each shown only when it has text; the last-run word carries its tone.
    readonly property var metaParts: [
        { "text": job.lastRun ?? "", "tone": job.lastRunTone ?? "" },
        { "text": job.next ?? "", "tone": "" },
        { "text": job.last ?? "", "tone": "" }
    ].filter(part => part.text !== "")
    readonly property string metaText: metaParts.map(part => part.text).join(" · ")

    implicitHeight: column.implicitHeight + 2 * Theme.spacingL
    radius: Theme.radiusL
    color: press.pressed ? Theme.surfaceContainerHigh : Theme.surfaceContainer
    border.color: Theme.outlineVariant
    border.width: 1

    MouseArea {
        id: press
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        Accessible.role: Accessible.Button
        Accessible.name: card.job.title ?? ""
        Accessible.onPressAction: card.opened()
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                card.menuRequested(mouse.x, mouse.y)
            else
                card.opened()
        }
        onPressAndHold: (mouse) => card.menuRequested(mouse.x, mouse.y)
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            StatusDot {
                objectName: "cronCardDot"
                color: card.job.enabled ? Theme.success : Theme.outline
            }
            Label {
                objectName: "cronCardTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: card.job.title ?? ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontBody + 2
                font.weight: Font.Medium
                color: Theme.textOnSurface
            }
        }
        Label {
            objectName: "cronCardDescription"
            Layout.fillWidth: true
            visible: text !== ""
            textFormat: Text.PlainText
            text: card.job.description ?? ""
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textOnSurfaceVariant
        }
        Flow {
            Layout.fillWidth: true
            visible: scheduleChip.visible || agentChip.visible
            spacing: Theme.spacingS
            InfoChip {
                id: scheduleChip
                objectName: "cronCardSchedule"
                visible: text !== ""
                text: card.job.scheduleLabel ?? ""
                iconPath: Icons.schedule
            }
            InfoChip {
                id: agentChip
                objectName: "cronCardAgent"
                visible: text !== ""
                text: card.job.agentId ?? ""
                iconPath: Icons.robot
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Row {
                objectName: "cronCardMeta"
                property string text: card.metaText
                Layout.fillWidth: true
                clip: true
                Repeater {
                    model: card.metaParts
                    delegate: ToneLabel {
                        required property var modelData
                        required property int index
                        text: (index > 0 ? " · " : "") + modelData.text
                        tone: modelData.tone
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
            Button {
                objectName: "cronRunButton"
                text: qsTr("立即运行")
                flat: true
                enabled: !card.busy
                font.capitalization: Font.MixedCase
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: card.runRequested()
                onClicked: card.runRequested()
            }
        }
    }
}
