import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The top notice over every screen, drawn from the process-wide Notices state: at most one at a time, a newer one
// replaces it at once. It slides in from above with a slight overshoot while fading in; its close mark plays that
// entry backwards and then removes it; when its life ends it simply disappears.
Item {
    id: bar
    objectName: "snackBar"

    // The window's top safe-area inset; 0 on desktop windows, which puts the notice 36 + 14 from the top.
    property real topInset: 0
    property int entryDurationMs: 300
    // Entry progress: 0 is 100 px above its place and transparent, 1 is in place. Closing runs it back to 0.
    property real progress: 0
    // The notice this item is animating; a close that ends after a newer notice arrived must not remove that one.
    property int serial: 0
    readonly property bool closing: leave.running

    readonly property real restY: (topInset > 0 ? topInset : 36) + 14
    readonly property color accent: ({
        [Notices.Success]: Theme.success,
        [Notices.Error]: Theme.danger,
        [Notices.Info]: Theme.info,
        [Notices.Warning]: Theme.warning
    })[Notices.kind]
    readonly property string iconName: ({
        [Notices.Success]: "info",
        [Notices.Error]: "error",
        [Notices.Info]: "error",
        [Notices.Warning]: "warning"
    })[Notices.kind]
    readonly property string textFamily: Qt.fontFamilies().indexOf("Helvetica Neue") >= 0 ? "Helvetica Neue"
                                                                                           : Theme.fontFamily

    function easeOutBack(t) {
        const s = 1.2 // a slight overshoot, softer than the usual 1.70158
        const u = t - 1
        return 1 + (s + 1) * u * u * u + s * u * u
    }
    function easeOutCubic(t) {
        const u = 1 - t
        return 1 - u * u * u
    }
    function close() {
        enter.stop()
        leave.duration = Math.max(1, bar.entryDurationMs * bar.progress)
        leave.start()
    }

    x: 8
    width: parent ? parent.width - 16 : 0
    y: restY - 100 * (1 - easeOutBack(progress))
    height: Math.max(44, row.implicitHeight + 16)
    opacity: easeOutCubic(progress)
    visible: Notices.shown

    Accessible.role: Accessible.AlertMessage
    Accessible.name: Notices.text

    function follow() {
        if (Notices.shown && Notices.serial !== bar.serial) {
            bar.serial = Notices.serial
            leave.stop()
            enter.restart()
        } else if (!Notices.shown) {
            enter.stop()
            leave.stop()
            bar.progress = 0
        }
    }

    // A notice raised before the window existed still enters.
    Component.onCompleted: follow()

    Connections {
        target: Notices
        function onNoticeChanged() { bar.follow() }
    }

    NumberAnimation {
        id: enter
        target: bar
        property: "progress"
        from: 0
        to: 1
        duration: bar.entryDurationMs
    }
    NumberAnimation {
        id: leave
        target: bar
        property: "progress"
        to: 0
        onFinished: Notices.dismiss(bar.serial)
    }

    // A soft shadow: widening, fading outlines below the card.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            anchors.fill: card
            anchors.margins: -(index + 1)
            anchors.topMargin: -(index + 1) + 2
            anchors.bottomMargin: -(index + 1) - 2
            radius: card.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.28 - index * 0.06)
        }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: Theme.radiusM
        color: "black"

        // The faint sheen from the top.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.hairline }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        // The accent tint, gone after the left quarter.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.35) }
                GradientStop { position: 0.25; color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0) }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 1
            border.color: Theme.hairlineStrong
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        anchors.topMargin: Theme.spacingS
        anchors.bottomMargin: Theme.spacingS
        spacing: 10

        NoticeIcon {
            objectName: "snackBarIcon"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.alignment: Qt.AlignVCenter
            name: bar.iconName
            color: bar.accent
            opacity: 0.5
        }
        Label {
            objectName: "snackBarText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            textFormat: Text.PlainText
            text: Notices.text
            wrapMode: Text.Wrap
            // A notice may carry a whole message ("Copied: " and the copied text): a few lines say enough, and
            // laying out no more keeps the window answering for a reply of half a million characters.
            maximumLineCount: 4
            elide: Text.ElideRight
            color: Theme.textOnAccent
            font.family: bar.textFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            lineHeight: 1.2
            lineHeightMode: Text.ProportionalHeight
        }
        AbstractButton {
            id: closeMark
            objectName: "snackBarClose"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            enabled: !bar.closing
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭")
            Accessible.onPressAction: bar.close()
            onClicked: bar.close()
            contentItem: Text {
                text: "×"
                color: Theme.textOnAccentVariant
                font.pixelSize: 22
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: width / 2
                color: closeMark.hovered ? Theme.hoverOverlay : "transparent"
            }
        }
    }
}
