import QtQuick
import QtQuick.Layouts
import KelvarDesk

// A rounded block of rows on a settings page.
Rectangle {
    default property alias rows: column.data
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * Theme.spacingS
    radius: Theme.radiusL
    color: Theme.surfaceContainer
    border.width: 1
    border.color: Theme.hairline
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingS
        spacing: 0
    }
}
