import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A pop-up list of choices, each marked chosen or not, opened at a point beside another item.
Popup {
    id: menu
    // Each entry: {label, checked}, plus whatever the chooser needs back.
    property var entries: []
    signal picked(var entry)

    // Where it stands: its top left corner, or when opening upwards its bottom left corner. Kept as a binding
    // since the entries are laid out only after they were given.
    property point anchorPoint
    property bool upwards: false

    // Opens with its corner at (x, y) of item.
    function openAt(item, x, y, upwards) {
        menu.anchorPoint = item.mapToItem(parent, x, y)
        menu.upwards = upwards
        menu.open()
    }

    x: anchorPoint.x
    y: upwards ? anchorPoint.y - height : anchorPoint.y

    parent: Overlay.overlay
    padding: 6
    implicitWidth: Math.max(200, Math.min(320, column.implicitWidth + leftPadding + rightPadding))
    margins: 8
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.radiusL
        color: Theme.surfaceContainerHigh
        border.color: Theme.outlineVariant
        border.width: 1
    }

    contentItem: ColumnLayout {
        id: column
        spacing: 0
        Repeater {
            model: menu.entries
            delegate: ItemDelegate {
                id: option
                required property var modelData
                required property int index
                objectName: menu.objectName + "Entry:" + index
                Layout.fillWidth: true
                implicitHeight: 40
                text: modelData.label
                Accessible.role: Accessible.MenuItem
                Accessible.name: text
                Accessible.onPressAction: menu.picked(modelData)
                onClicked: menu.picked(modelData)
                contentItem: RowLayout {
                    spacing: 10
                    PathIcon {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        svgPath: option.modelData.checked ? Icons.checkCircle : Icons.circle
                        stroked: !option.modelData.checked
                        color: option.modelData.checked ? Theme.primary : Theme.outline
                    }
                    Label {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: option.text
                        elide: Text.ElideRight
                        color: Theme.textOnSurface
                    }
                }
            }
        }
    }
}
