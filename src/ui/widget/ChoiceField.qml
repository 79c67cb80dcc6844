import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A labelled drop-down of fixed choices with the current one selected.
ColumnLayout {
    id: field
    property alias label: caption.text
    property var options: []
    // How a choice reads on screen; the value itself is what the field reports.
    property var shownAs: value => value
    property string current
    signal chosen(string value)

    Layout.fillWidth: true
    spacing: Theme.spacingXs
    Label {
        id: caption
        color: Theme.textOnSurfaceVariant
        font.pixelSize: Theme.fontSmall + 1
    }
    ComboBox {
        id: box
        objectName: field.objectName + "Box"
        Layout.fillWidth: true
        model: field.options.map(value => ({ text: field.shownAs(value), value: value }))
        textRole: "text"
        currentIndex: field.options.indexOf(field.current)
        font.capitalization: Font.MixedCase
        Accessible.role: Accessible.ComboBox
        Accessible.name: caption.text
        Accessible.onPressAction: box.popup.open()
        onActivated: (index) => field.chosen(field.options[index])
        delegate: ChoiceDelegate { comboBox: box }
    }
}
