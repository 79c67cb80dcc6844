import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// What the desktop notifications tell while the user looks elsewhere: a switch per kind, the privacy switch,
// the quiet hours, and whether closing the window keeps the app in the tray. Every change is kept at once.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/notification_setting"

    readonly property var center: NotificationCenter

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: qsTr("通知") }

    // A row with a switch bound to one of the center's settings by name.
    component SwitchRow: SettingRow {
        id: switchRow
        property string setting
        property string switchName
        SettingSwitch {
            objectName: switchRow.switchName
            name: switchRow.title
            checked: page.center[switchRow.setting]
            onToggledByUser: value => page.center[switchRow.setting] = value
        }
    }

    // A time of day in half hours, as minutes after midnight.
    component MinuteChoice: ComboBox {
        id: choice
        property string name
        property int minute
        signal chosen(int minute)
        implicitWidth: 120
        model: 48
        currentIndex: Math.floor(minute / 30)
        displayText: NotificationCenter.minuteText(currentIndex * 30)
        delegate: ItemDelegate {
            required property int index
            width: choice.width
            text: NotificationCenter.minuteText(index * 30)
            highlighted: choice.highlightedIndex === index
        }
        Accessible.role: Accessible.ComboBox
        Accessible.name: name
        Accessible.onPressAction: popup.open()
        onActivated: index => {
            choice.chosen(index * 30)
            choice.currentIndex = Qt.binding(() => Math.floor(choice.minute / 30))
        }
    }

    component Hairline: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.hairline
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            x: (scroll.availableWidth - width) / 2
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingL, 720)
            spacing: Theme.spacingL

            Item { Layout.preferredHeight: Theme.spacingXs }

            SettingCard {
                objectName: "kindsCard"
                SwitchRow {
                    title: qsTr("回复完成")
                    note: qsTr("标题为会话名称，内容为回复的第一行")
                    setting: "replyFinished"
                    switchName: "replyFinishedSwitch"
                }
                Hairline {}
                SwitchRow {
                    title: qsTr("命令等待批准")
                    setting: "execApproval"
                    switchName: "execApprovalSwitch"
                }
                Hairline {}
                SwitchRow {
                    title: qsTr("智能体提问")
                    setting: "question"
                    switchName: "questionSwitch"
                }
                Hairline {}
                SwitchRow {
                    title: qsTr("定时任务失败")
                    setting: "cronFailed"
                    switchName: "cronFailedSwitch"
                }
                Hairline {}
                SwitchRow {
                    title: qsTr("网关连接断开超过一分钟")
                    setting: "connectionLost"
                    switchName: "connectionLostSwitch"
                }
            }

            SettingCard {
                objectName: "privacyCard"
                SwitchRow {
                    title: qsTr("不显示内容")
                    note: qsTr("不显示会话名称、回复和命令")
                    setting: "hideContent"
                    switchName: "hideContentSwitch"
                }
                Hairline {}
                SwitchRow {
                    title: qsTr("免打扰时段")
                    note: qsTr("此时段内不显示通知")
                    setting: "quietHours"
                    switchName: "quietHoursSwitch"
                }
                SettingRow {
                    visible: page.center.quietHours
                    title: qsTr("开始")
                    MinuteChoice {
                        objectName: "quietStartBox"
                        name: qsTr("免打扰开始时间")
                        minute: page.center.quietStartMinute
                        onChosen: m => page.center.quietStartMinute = m
                    }
                }
                SettingRow {
                    visible: page.center.quietHours
                    title: qsTr("结束")
                    MinuteChoice {
                        objectName: "quietEndBox"
                        name: qsTr("免打扰结束时间")
                        minute: page.center.quietEndMinute
                        onChosen: m => page.center.quietEndMinute = m
                    }
                }
            }

            SettingCard {
                objectName: "trayCard"
                visible: page.center.trayAvailable
                SwitchRow {
                    title: qsTr("关闭窗口时最小化到托盘")
                    note: qsTr("应用和网关连接保持运行，从托盘菜单退出")
                    setting: "closeToTray"
                    switchName: "closeToTraySwitch"
                }
            }

            Item { Layout.preferredHeight: Theme.spacingL }
        }
    }
}
