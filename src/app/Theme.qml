pragma Singleton
import QtQuick

// The dark Material 3 scheme derived from the seed colour #032E75 (deep navy), and the app's fixed type scale.
QtObject {
    readonly property color seed: "#032E75"
    readonly property color primary: "#B2C5FF"
    readonly property color textOnPrimary: "#002C71"
    readonly property color primaryContainer: "#2B4478"
    readonly property color textOnPrimaryContainer: "#DAE2FF"
    readonly property color secondary: "#C0C6DC"
    readonly property color secondaryContainer: "#404659"
    readonly property color tertiary: "#E0BBDE"
    readonly property color error: "#FFB4AB"
    readonly property color errorContainer: "#93000A"
    // Status accents: a check that passed, a failure or destructive action, something the user should set right,
    // a link in running text.
    readonly property color success: "#00B42A"
    readonly property color danger: "#F54A45"
    readonly property color warning: "#FF7D00"
    readonly property color link: primary
    // The attention mark beside a notice that needs the user (a star yellow, readable on every surface).
    readonly property color attention: "#FFC53D"
    readonly property color info: seed
    // Tints of skill icons: each skill's circle takes one, by what the skill is about.
    readonly property color tintBlue: "#5B9BFF"
    readonly property color tintLightBlue: "#4FC3F7"
    readonly property color tintGreen: "#4CC38A"
    readonly property color tintTeal: "#26A69A"
    readonly property color tintPurple: "#B388FF"
    readonly property color tintPink: "#F06292"
    readonly property color tintOrange: "#FF9F43"
    readonly property color tintYellow: "#FFD54F"
    readonly property color tintRed: "#EF5350"
    readonly property color tintGrey: "#A0A4AE"

    // Layers over surfaces: hover and press tints, hairline borders, the scrim behind modal content, drop
    // shadows, sunken blocks (code), floating snack and toast bodies and their text.
    readonly property color hoverOverlay: Qt.rgba(1, 1, 1, 0.06)
    readonly property color pressedOverlay: Qt.rgba(1, 1, 1, 0.12)
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.08)
    readonly property color hairlineStrong: Qt.rgba(1, 1, 1, 0.14)
    readonly property color scrim: Qt.rgba(0, 0, 0, 0.5)
    readonly property color shadow: "black"
    readonly property color sunken: Qt.rgba(0, 0, 0, 0.28)
    readonly property color floating: Qt.rgba(0.18, 0.19, 0.22, 0.94)
    readonly property color floatingNeutral: "#323232"
    readonly property color iconBackdrop: "#2A2A2E"
    readonly property color textOnAccent: "#D6DDE4"
    readonly property color textOnAccentVariant: "#B8C5D6"
    readonly property color background: "#121318"
    readonly property color surface: "#121318"
    readonly property color surfaceContainer: "#1E1F25"
    readonly property color surfaceContainerHigh: "#292A2F"
    readonly property color textOnSurface: "#E3E2E9"
    // A light card that keeps a QR code readable by cameras, and the text on it.
    readonly property color codeCard: "#FFFFFF"
    readonly property color textOnCodeCard: "#1B1B1F"
    readonly property color textOnSurfaceVariant: "#C5C6D0"
    readonly property color outline: "#8F9099"
    readonly property color outlineVariant: "#44464F"

    // Text sizes in logical pixels: fixed, whatever the system's text-size setting says.
    readonly property int fontSmall: 12
    readonly property int fontBody: 14
    readonly property int fontTitle: 18
    readonly property int fontHeadline: 24
    readonly property string fontFamily: "Noto Sans CJK SC"
    // Code: the platform's own monospace face ("monospace" is fontconfig's name for it).
    readonly property string fontMonospace: Qt.platform.os === "windows" ? "Consolas" : "monospace"

    // Spacing and corner radii in logical pixels: margins, paddings and gaps come from this scale.
    readonly property int spacingXxs: 2
    readonly property int spacingXs: 4
    readonly property int spacingS: 8
    readonly property int spacingM: 12
    readonly property int spacingL: 16
    readonly property int spacingXl: 24
    readonly property int radiusS: 4
    readonly property int radiusM: 8
    readonly property int radiusL: 12
    readonly property int radiusXl: 16
}
