import QtQuick
import KelvarDesk

// A small round mark in front of a status.
Rectangle {
    implicitWidth: 8
    implicitHeight: 8
    radius: width / 2
}
