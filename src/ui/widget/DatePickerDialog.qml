import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk

// Picks a day between from and to, a month at a time; "确定" hands it over through picked, "取消" changes nothing.
AppDialog {
    id: dialog
    property date selected: new Date()
    property date from: new Date(2020, 0, 1)
    property date to: new Date(2100, 0, 1)
    signal picked(date day)

    // The month on show.
    property int year: selected.getFullYear()
    property int month: selected.getMonth()

    function openAt(day) {
        dialog.selected = day
        dialog.year = day.getFullYear()
        dialog.month = day.getMonth()
        dialog.open()
    }
    function shiftMonth(step) {
        const shown = new Date(dialog.year, dialog.month + step, 1)
        if (shown < new Date(dialog.from.getFullYear(), dialog.from.getMonth(), 1) || shown > dialog.to)
            return
        dialog.year = shown.getFullYear()
        dialog.month = shown.getMonth()
    }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }

    title: qsTr("选择日期")
    width: 340

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingS
        RowLayout {
            Layout.fillWidth: true
            IconToolButton {
                objectName: "datePrevMonth"
                tip: qsTr("上个月")
                iconPath: Icons.chevronLeft
                iconSize: 24
                onActivated: dialog.shiftMonth(-1)
            }
            Label {
                objectName: "dateMonthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("%1年%2月").arg(dialog.year).arg(dialog.month + 1)
                color: Theme.textOnSurface
                font.pixelSize: Theme.fontBody + 1
            }
            IconToolButton {
                objectName: "dateNextMonth"
                tip: qsTr("下个月")
                iconPath: Icons.chevronRight
                iconSize: 24
                onActivated: dialog.shiftMonth(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: grid.locale
            delegate: Label {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }
        }
        MonthGrid {
            id: grid
            objectName: "dateGrid"
            Layout.fillWidth: true
            year: dialog.year
            month: dialog.month
            locale: Qt.locale("zh_CN")
            delegate: Item {
                id: cell
                required property var model
                readonly property bool inRange: model.date >= dialog.from && model.date <= dialog.to
                readonly property bool chosen: dialog.sameDay(model.date, dialog.selected)
                implicitWidth: 36
                implicitHeight: 36
                opacity: model.month === grid.month && inRange ? 1 : 0.35
                Rectangle {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: width / 2
                    color: cell.chosen ? Theme.primary : "transparent"
                    border.width: cell.model.today && !cell.chosen ? 1 : 0
                    border.color: Theme.primary
                }
                Label {
                    anchors.centerIn: parent
                    text: cell.model.day
                    color: cell.chosen ? Theme.textOnPrimary : Theme.textOnSurface
                }
                Accessible.role: Accessible.Button
                Accessible.name: cell.model.year + "-" + (cell.model.month + 1) + "-" + cell.model.day
                Accessible.onPressAction: if (cell.inRange) dialog.selected = cell.model.date
            }
            onClicked: (day) => {
                if (day >= dialog.from && day <= dialog.to)
                    dialog.selected = day
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "dateCancel"
            text: qsTr("取消")
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "dateConfirm"
            text: qsTr("确定")
            flat: true
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: dialog.picked(dialog.selected)
}
