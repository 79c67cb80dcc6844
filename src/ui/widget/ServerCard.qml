import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// One saved gateway in the list: its avatar, its name (with a check mark when it is the default), a lock for
// its encryption, its address, how long ago it was last connected, and a warning when its saved secret no
// longer opens. Built from one entry of
// ServerViewModel.servers.
Item {
    id: card
    required property var server
    // Floats with a shadow while it is being dragged.
    property bool lifted: false

    implicitHeight: 72
    scale: lifted ? 1.02 : 1

    // The shadow of a lifted card: widening, fading outlines.
    Repeater {
        model: card.lifted ? 4 : 0
        Rectangle {
            required property int index
            anchors.fill: body
            anchors.margins: -(index + 1)
            anchors.topMargin: -(index + 1) + 3
            anchors.bottomMargin: -(index + 1) - 3
            radius: body.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.32 - index * 0.07)
        }
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: Theme.radiusL
        color: card.lifted ? Theme.surfaceContainerHigh : Theme.surfaceContainer
        border.width: card.lifted ? 1 : 0
        border.color: Theme.outlineVariant

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: Theme.spacingM

            Rectangle {
                objectName: "serverAvatar"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: Qt.rgba(card.server.avatarColor.r, card.server.avatarColor.g, card.server.avatarColor.b, 0.18)
                Label {
                    objectName: "serverAvatarLetter"
                    anchors.centerIn: parent
                    text: card.server.avatarLetter
                    color: card.server.avatarColor
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label {
                        objectName: "serverName"
                        Layout.fillWidth: implicitWidth > parent.width - 22
                        textFormat: Text.PlainText
                        text: card.server.name
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.textOnSurface
                        font.pixelSize: Theme.fontBody + 1
                        font.weight: Font.Medium
                    }
                    PathIcon {
                        objectName: "serverDefaultMark"
                        visible: card.server.isDefault
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        svgPath: Icons.check
                        stroked: true
                        strokeWidth: 2.5
                        color: Theme.success
                    }
                    Item { Layout.fillWidth: true }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    PathIcon {
                        objectName: card.server.useTLS ? "serverLockClosed" : "serverLockOpen"
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        svgPath: card.server.useTLS ? Icons.lock : Icons.lockOpen
                        stroked: true
                        color: Theme.textOnSurfaceVariant
                    }
                    Label {
                        objectName: "serverAddress"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: card.server.address
                        elide: Text.ElideRight
                        color: Theme.textOnSurfaceVariant
                        font.pixelSize: Theme.fontSmall + 1
                    }
                    Label {
                        objectName: "serverAge"
                        visible: text.length > 0
                        text: card.server.age
                        color: Theme.outline
                        font.pixelSize: Theme.fontSmall
                    }
                }
                Label {
                    objectName: "serverSecretNotice"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: card.server.secretNotice
                    elide: Text.ElideRight
                    color: Theme.warning
                    font.pixelSize: Theme.fontSmall
                }
            }
        }
    }
}
