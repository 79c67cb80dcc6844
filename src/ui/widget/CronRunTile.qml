import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// One run of a job in its history: the outcome with its coloured dot and when it started, how long it took,
// and the error of a failed run.
Rectangle {
    id: tile
    // A map of CronViewModel.runTiles.
    property var run: ({})

    implicitHeight: column.implicitHeight + 2 * Theme.spacingM
    radius: Theme.radiusM
    color: Theme.surfaceContainer

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingM
        spacing: Theme.spacingXs
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            StatusDot { color: statusWord.color }
            ToneLabel {
                id: statusWord
                objectName: "cronRunStatus"
                Layout.fillWidth: true
                text: tile.run.status ?? ""
                tone: tile.run.tone ?? "neutral"
                font.weight: Font.Medium
            }
            Label {
                objectName: "cronRunStartedAt"
                visible: text !== ""
                text: tile.run.startedAt ?? ""
                color: Theme.textOnSurfaceVariant
                font.pixelSize: Theme.fontSmall
            }
        }
        Label {
            objectName: "cronRunDuration"
            visible: text !== ""
            text: tile.run.duration ?? ""
            color: Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontSmall
        }
        Label {
            objectName: "cronRunError"
            Layout.fillWidth: true
            visible: text !== ""
            textFormat: Text.PlainText
            text: tile.run.error ?? ""
            wrapMode: Text.Wrap
            color: Theme.danger
            font.pixelSize: Theme.fontSmall
        }
    }
}
