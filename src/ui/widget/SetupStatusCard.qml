import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk

// The status card of the setup screens: an icon (a spinner while busy), a title and a text coloured by tone,
// and whatever the screen puts below them (the log, the form).
Rectangle {
    id: card
    property string title
    property string text
    // "primary", "success", "warning" or "danger".
    property string tone: "primary"
    property bool busy: false
    default property alias content: extra.data

    readonly property color toneColor: tone === "success" ? Theme.success
                                     : tone === "warning" ? Theme.warning
                                     : tone === "danger" ? Theme.danger : Theme.primary
    readonly property string toneIcon: tone === "success" ? Icons.checkCircle
                                     : tone === "warning" || tone === "danger" ? Icons.errorOutline : Icons.server

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.spacingL
    radius: Theme.radiusXl
    color: Theme.surfaceContainer
    border.color: Qt.rgba(toneColor.r, toneColor.g, toneColor.b, 0.5)
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM
            Item {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                Spinner {
                    objectName: "statusSpinner"
                    anchors.fill: parent
                    visible: card.busy
                    running: visible
                    Material.accent: card.toneColor
                }
                PathIcon {
                    objectName: "statusIcon"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    visible: !card.busy
                    svgPath: card.toneIcon
                    stroked: true
                    color: card.toneColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXs
                Label {
                    objectName: "statusTitle"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: card.title
                    color: card.toneColor
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "statusText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: card.text
                    color: Theme.textOnSurfaceVariant
                    font.pixelSize: Theme.fontBody
                    wrapMode: Text.Wrap
                }
            }
        }
        ColumnLayout {
            id: extra
            Layout.fillWidth: true
            // Bound, so that the card shrinks when what the screen put here is hidden (the form once the
            // model setup succeeded): the implicit height alone does not reach the outer layout.
            Layout.preferredHeight: implicitHeight
            spacing: Theme.spacingM
        }
    }
}
