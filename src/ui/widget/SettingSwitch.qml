import QtQuick
import QtQuick.Controls
import KelvarDesk

// A switch whose name for screen readers is its row's title.
ToggleSwitch {
    id: toggle
    property string name
    signal toggledByUser(bool value)
    Accessible.role: Accessible.CheckBox
    Accessible.name: name
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: {
        toggle.toggle()
        toggle.toggledByUser(toggle.checked)
    }
    onToggled: toggledByUser(checked)
}
