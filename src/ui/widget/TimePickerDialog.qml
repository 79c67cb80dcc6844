import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// Picks an hour and a minute on two wheels; "确定" hands them over through picked, "取消" changes nothing.
AppDialog {
    id: dialog
    signal picked(int hour, int minute)

    function openAt(hour, minute) {
        hours.currentIndex = hour
        minutes.currentIndex = minute
        dialog.open()
    }

    title: qsTr("选择时间")
    width: 300

    component Wheel: Tumbler {
        id: wheel
        property string unit
        visibleItemCount: 5
        Layout.preferredWidth: 72
        Layout.preferredHeight: 180
        Accessible.role: Accessible.SpinBox
        Accessible.name: unit
        delegate: Component {
            Label {
                required property int index
                required property var modelData
                text: String(modelData).padStart(2, "0")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
                color: Math.abs(Tumbler.displacement) < 0.5 ? Theme.primary : Theme.textOnSurface
                font.pixelSize: Theme.fontTitle
            }
        }
    }

    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.spacingL
        Wheel {
            id: hours
            objectName: "timeHours"
            unit: qsTr("时")
            model: 24
        }
        Label {
            text: ":"
            color: Theme.textOnSurface
            font.pixelSize: Theme.fontTitle
        }
        Wheel {
            id: minutes
            objectName: "timeMinutes"
            unit: qsTr("分")
            model: 60
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "timeCancel"
            text: qsTr("取消")
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "timeConfirm"
            text: qsTr("确定")
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: dialog.picked(hours.currentIndex, minutes.currentIndex)
}
