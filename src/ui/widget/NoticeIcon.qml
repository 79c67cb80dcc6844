import QtQuick

// The glyphs that notices use: "info" (a disc with an i), "error" (a disc with an exclamation mark) and
// "warning" (a triangle with an exclamation mark).
PathIcon {
    id: glyph
    property string name: "info"

    readonly property var paths: ({
        "info": "M 2 12 A 10 10 0 1 1 22 12 A 10 10 0 1 1 2 12 Z M 11 11 L 13 11 L 13 17 L 11 17 Z "
                + "M 11 7 L 13 7 L 13 9 L 11 9 Z",
        "error": "M 2 12 A 10 10 0 1 1 22 12 A 10 10 0 1 1 2 12 Z M 11 7 L 13 7 L 13 13 L 11 13 Z "
                 + "M 11 15 L 13 15 L 13 17 L 11 17 Z",
        "warning": "M 1 21 L 12 2 L 23 21 Z M 11 9 L 13 9 L 13 14 L 11 14 Z M 11 16 L 13 16 L 13 18 L 11 18 Z"
    })

    svgPath: paths[name] ?? ""
}
