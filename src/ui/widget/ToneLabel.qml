import QtQuick
import QtQuick.Controls
import KelvarDesk

// A status word coloured by what it means: tone "success" green, "danger" red, any other tone grey; without a
// tone, plain secondary text.
Label {
    property string tone
    textFormat: Text.PlainText
    color: tone === "success" ? Theme.success
         : tone === "danger" ? Theme.danger
         : tone === "" ? Theme.textOnSurfaceVariant : Theme.outline
}
