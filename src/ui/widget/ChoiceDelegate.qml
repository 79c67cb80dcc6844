import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import KelvarDesk

// One entry of a drop-down's list. The choices may be names from outside (a gateway's models, the speech
// service's voices), so the entry draws its text as the text it is, never as markup.
MenuItem {
    id: choice
    required property var modelData
    required property int index
    // The drop-down this entry belongs to: its text role and which entry is current and highlighted.
    property ComboBox comboBox

    objectName: comboBox.objectName + "Choice:" + index
    width: ListView.view.width
    text: comboBox.textRole !== "" ? modelData[comboBox.textRole] : modelData
    highlighted: comboBox.highlightedIndex === index
    Material.foreground: comboBox.currentIndex === index ? Theme.primary : Theme.textOnSurface
    contentItem: Label {
        text: choice.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: choice.Material.foreground
        font: choice.font
    }
}
