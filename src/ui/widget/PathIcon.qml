import QtQuick
import QtQuick.Shapes

// A one-colour icon drawn from an SVG path on a 24 × 24 grid, scaled to the item's size. Filled shapes use the
// even-odd rule so that inner outlines cut holes (the "i" of an info disc); open shapes are stroked instead.
Item {
    id: icon
    property string svgPath
    property color color: "white"
    property bool stroked: false
    property real strokeWidth: 2

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        width: 24
        height: 24
        transform: Scale { xScale: icon.width / 24; yScale: icon.height / 24 }
        // Multisampled edges on the GPU. The software renderer smooths the path's edges itself, and a layer
        // there only costs a redraw of its own: each change beneath it draws a second, empty frame after it.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            fillRule: ShapePath.OddEvenFill
            fillColor: icon.stroked ? "transparent" : icon.color
            strokeColor: icon.stroked ? icon.color : "transparent"
            strokeWidth: icon.stroked ? icon.strokeWidth : 0
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.svgPath }
        }
    }
}
