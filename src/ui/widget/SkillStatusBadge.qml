import QtQuick
import QtQuick.Controls
import KelvarDesk

// A skill's status as a small tinted tag: green when ready, yellow when it needs setting up, grey when off.
Rectangle {
    id: badge
    // "ready", "needsSetup" or "disabled".
    property string status
    property alias text: label.text
    readonly property color tone: status === "ready" ? Theme.success
                                : status === "needsSetup" ? Theme.attention : Theme.outline

    implicitWidth: label.implicitWidth + 2 * Theme.spacingS
    implicitHeight: label.implicitHeight + Theme.spacingXxs * 2
    radius: Theme.radiusS
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.16)
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.5)
    border.width: 1

    Label {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        color: badge.tone
        font.pixelSize: Theme.fontSmall
    }
}
