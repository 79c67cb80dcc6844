import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// A labelled text field with its check message below; several lines high when lines is above 1.
ColumnLayout {
    id: field
    property alias label: caption.text
    property string placeholder
    property string text
    property string error
    property int lines: 1
    property bool readOnly: false
    // TextInput.Password masks what is typed.
    property int echoMode: TextInput.Normal
    property int inputMethodHints: Qt.ImhNone
    // Drawn at the field's right end (a drop-down marker of a field that opens a picker).
    property string trailingIcon
    readonly property Item input: lines > 1 ? area : line
    signal edited(string text)
    signal tapped()

    Layout.fillWidth: true
    spacing: Theme.spacingXs
    Label {
        id: caption
        color: field.error ? Theme.error : Theme.textOnSurfaceVariant
        font.pixelSize: Theme.fontSmall + 1
    }
    TextField {
        id: line
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        visible: field.lines <= 1
        text: field.text
        placeholderText: field.placeholder
        readOnly: field.readOnly
        echoMode: field.echoMode
        inputMethodHints: field.inputMethodHints
        rightPadding: field.trailingIcon !== "" ? 36 : leftPadding
        Accessible.role: Accessible.EditableText
        Accessible.name: caption.text
        Accessible.onPressAction: field.tapped()
        onTextEdited: field.edited(text)
        PathIcon {
            visible: field.trailingIcon !== ""
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            svgPath: field.trailingIcon
            stroked: true
            color: Theme.textOnSurfaceVariant
        }
        TapHandler {
            enabled: field.readOnly
            onTapped: field.tapped()
        }
    }
    TextArea {
        id: area
        objectName: field.objectName + "Area"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(implicitHeight, field.lines * (font.pixelSize * 1.5) + topPadding + bottomPadding)
        visible: field.lines > 1
        text: field.text
        placeholderText: field.placeholder
        wrapMode: TextEdit.Wrap
        Accessible.role: Accessible.EditableText
        Accessible.name: caption.text
        onTextChanged: if (activeFocus && text !== field.text) field.edited(text)
    }
    Label {
        objectName: field.objectName + "Error"
        visible: field.error.length > 0
        textFormat: Text.PlainText
        text: field.error
        color: Theme.error
        font.pixelSize: Theme.fontSmall
    }
}
