import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Creates a scheduled job or edits one (the route's extra is the job), and shows an existing job's run history.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/cron_edit"

    // Leaves the editor: back to the page below, or to the list when the editor stands alone.
    function close() {
        if (!Router.pop())
            Router.go("/cron")
    }
    function pickRunTime() {
        datePicker.openAt(form.singleRunAt)
    }

    CronEditViewModel {
        id: form
        cron: CronViewModel
        Component.onCompleted: {
            load(Router.extraAt(page.routeIndex))
            CronViewModel.loadModels()
        }
        onSaveFinished: (ok, text) => {
            if (ok) {
                Notices.showSuccess(text)
                page.close()
            } else {
                Notices.showError(text)
            }
        }
    }

    // The next run counts down in the summary line.
    Timer {
        interval: 1000
        repeat: true
        running: form.hasNextRun
        onTriggered: form.tick()
    }

    background: Rectangle { color: Theme.background }
    header: ColumnLayout {
        spacing: 0
        BackTitleBar {
            Layout.fillWidth: true
            title: form.editing ? qsTr("编辑任务") : qsTr("新建任务")
            goBack: page.close
        }
        TabBar {
            id: tabs
            objectName: "cronTabs"
            Layout.fillWidth: true
            Material.background: Theme.background
            Material.accent: Theme.primary
            onCurrentIndexChanged: if (currentIndex === 1 && form.editing) CronViewModel.loadRuns(form.jobId)
            Repeater {
                model: [qsTr("设置"), qsTr("运行历史")]
                delegate: TabButton {
                    required property string modelData
                    required property int index
                    objectName: "cronTab:" + index
                    text: modelData
                    font.capitalization: Font.MixedCase
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    Accessible.onPressAction: tabs.currentIndex = index
                }
            }
        }
    }

    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 2 * Theme.spacingL
        radius: Theme.radiusL
        color: Theme.surfaceContainer
        ColumnLayout {
            id: inner
            anchors.fill: parent
            anchors.margins: Theme.spacingL
            spacing: Theme.spacingM
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex

        // Settings
        Item {
            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.bottomMargin: bottomBar.height
                contentHeight: column.implicitHeight + 2 * Theme.spacingL
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    x: (parent.width - width) / 2
                    y: Theme.spacingL
                    width: Math.min(parent.width - 2 * Theme.spacingL, 640)
                    spacing: Theme.spacingL

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingM
                        ToggleSwitch {
                            objectName: "cronEnabledSwitch"
                            checked: form.enabled
                            Accessible.name: form.enabled ? qsTr("已启用") : qsTr("已关闭")
                            onToggled: form.enabled = checked
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacingXxs
                            Label {
                                objectName: "cronEnabledText"
                                text: form.enabled ? qsTr("已启用") : qsTr("已关闭")
                                color: form.enabled ? Theme.success : Theme.outline
                                font.weight: Font.Medium
                            }
                            Label {
                                objectName: "cronSummary"
                                Layout.fillWidth: true
                                visible: text !== ""
                                textFormat: Text.PlainText
                                text: form.summary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.outline
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                    }

                    Card {
                        FormTextField {
                            objectName: "cronNameField"
                            label: qsTr("名称")
                            placeholder: qsTr("给任务起个名字")
                            text: form.name
                            error: form.nameError
                            onEdited: (text) => form.name = text
                        }
                        FormTextField {
                            objectName: "cronPromptField"
                            label: qsTr("提示词")
                            lines: 4
                            text: form.prompt
                            error: form.promptError
                            onEdited: (text) => form.prompt = text
                        }
                        ChoiceField {
                            objectName: "cronModelField"
                            label: qsTr("模型")
                            options: form.modelOptions
                            shownAs: model => qsTranslate("CronEditViewModel", model)
                            current: form.model
                            onChosen: (value) => form.model = value
                        }
                    }

                    Card {
                        RowLayout {
                            objectName: "cronRepeatKinds"
                            Layout.fillWidth: true
                            spacing: 0
                            Repeater {
                                model: [QT_TR_NOOP("间隔"), QT_TR_NOOP("单次"), "Cron"]
                                delegate: Button {
                                    id: kindButton
                                    required property string modelData
                                    required property int index
                                    objectName: "cronRepeat:" + modelData
                                    Layout.fillWidth: true
                                    text: qsTr(modelData)
                                    font.capitalization: Font.MixedCase
                                    checkable: true
                                    checked: form.repeatKind === modelData
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: text
                                    Accessible.onPressAction: form.repeatKind = modelData
                                    onClicked: form.repeatKind = modelData
                                    background: Rectangle {
                                        implicitHeight: 40
                                        radius: Theme.radiusM
                                        color: kindButton.checked ? Theme.secondaryContainer : "transparent"
                                        border.width: 1
                                        border.color: Theme.outline
                                    }
                                }
                            }
                        }

                        // Only the fields of the chosen kind exist; what was typed for the others stays in the form.
                        RowLayout {
                            Layout.fillWidth: true
                            visible: form.repeatKind === "间隔"
                            spacing: Theme.spacingM
                            FormTextField {
                                objectName: "cronIntervalField"
                                label: qsTr("间隔")
                                placeholder: qsTr("数值")
                                text: form.intervalValue
                                error: form.intervalError
                                inputMethodHints: Qt.ImhDigitsOnly
                                onEdited: (text) => form.intervalValue = text
                            }
                            ChoiceField {
                                objectName: "cronUnitField"
                                Layout.fillWidth: false
                                Layout.preferredWidth: 140
                                Layout.alignment: Qt.AlignTop
                                label: qsTr("单位")
                                options: form.unitOptions
                                shownAs: unit => qsTranslate("CronEditViewModel", unit)
                                current: form.intervalUnit
                                onChosen: (value) => form.intervalUnit = value
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: form.repeatKind === "Cron"
                            spacing: Theme.spacingM
                            FormTextField {
                                objectName: "cronExprField"
                                label: qsTr("Cron 表达式")
                                placeholder: "0 9 * * *"
                                text: form.cronExpr
                                error: form.cronExprError
                                onEdited: (text) => form.cronExpr = text
                            }
                            ChoiceField {
                                objectName: "cronZoneField"
                                label: qsTr("时区")
                                options: form.timeZoneOptions
                                current: form.timeZone
                                onChosen: (value) => form.timeZone = value
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: form.repeatKind === "单次"
                            spacing: Theme.spacingXs
                            FormTextField {
                                objectName: "cronRunTimeField"
                                label: qsTr("运行时间")
                                text: form.runTimeText
                                error: form.runTimeError
                                readOnly: true
                                trailingIcon: Icons.dropDown
                                onTapped: page.pickRunTime()
                            }
                            Label {
                                objectName: "cronRunTimeHelp"
                                text: qsTr("在 %1 运行一次").arg(form.runTimeText)
                                color: Theme.outline
                                font.pixelSize: Theme.fontSmall
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: bottomBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 72
                color: Theme.surfaceContainer
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingM
                    spacing: Theme.spacingM
                    PillButton {
                        objectName: "cronCancelButton"
                        Layout.fillWidth: true
                        outlined: true
                        text: qsTr("取消")
                        Accessible.onPressAction: page.close()
                        onClicked: page.close()
                    }
                    PillButton {
                        objectName: "cronSaveButton"
                        Layout.fillWidth: true
                        text: form.editing ? qsTr("保存更改") : qsTr("创建任务")
                        enabled: !CronViewModel.isLoading
                        Accessible.onPressAction: form.save()
                        onClicked: form.save()
                    }
                }
            }
        }

        // Run history
        Item {
            readonly property var runs: form.editing ? CronViewModel.runTiles : []

            EmptyView {
                objectName: "cronRunsEmpty"
                anchors.centerIn: parent
                visible: parent.runs.length === 0 && !(form.editing && CronViewModel.isLoading)
                iconPath: Icons.schedule
                title: qsTr("暂无运行记录")
                text: !form.editing ? qsTr("任务保存后，这里会显示每次执行的时间与结果。")
                    : CronViewModel.error || qsTr("暂无运行记录。任务运行后，这里会显示每次执行的时间与结果。")
            }
            Spinner {
                objectName: "cronRunsLoading"
                anchors.centerIn: parent
                visible: parent.runs.length === 0 && form.editing && CronViewModel.isLoading
                running: visible
            }
            ListView {
                id: runList
                objectName: "cronRunList"
                anchors.fill: parent
                anchors.margins: Theme.spacingL
                visible: parent.runs.length > 0
                clip: true
                spacing: Theme.spacingS
                model: parent.runs
                ScrollBar.vertical: ScrollBar {}
                delegate: CronRunTile {
                    required property var modelData
                    required property int index
                    objectName: "cronRun:" + index
                    width: runList.width
                    run: modelData
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        objectName: "cronDatePicker"
        onPicked: (day) => timePicker.pickFor(day)
    }
    TimePickerDialog {
        id: timePicker
        objectName: "cronTimePicker"
        property date day
        function pickFor(chosenDay) {
            timePicker.day = chosenDay
            timePicker.openAt(form.singleRunAt.getHours(), form.singleRunAt.getMinutes())
        }
        onPicked: (hour, minute) => form.setSingleRunAt(timePicker.day.getFullYear(), timePicker.day.getMonth() + 1,
                                                         timePicker.day.getDate(), hour, minute)
    }
}
