import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Speech settings: interrupting the spoken reply, the gateway's own speech instead of ours, and for ours the
// language, voice, volume, pitch and speed. The voice settings are stored when the page closes. Below them:
// the diagnostics export, the log folder and the "关于" page.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/setting"

    readonly property var vm: SettingViewmodel

    Component.onCompleted: vm.loadVoiceLists()
    Component.onDestruction: vm.saveSetting()

    background: Rectangle { color: Theme.background }

    DiagnosticsExportDialog {
        id: exportDialog
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56

        IconToolButton {
            objectName: "sidebarButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("打开侧边栏")
            iconPath: Icons.menu
            onActivated: IndexController.switchSideBarVisible()
        }
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("设置")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
    }

    // A drop-down of fixed numbers; shows nothing when the value is none of them.
    component NumberChoice: ComboBox {
        id: combo
        property string name
        property var choices: [] // {text, value}
        property real value
        signal chosen(real value)
        function indexFor(v) {
            for (let i = 0; i < choices.length; ++i)
                if (Math.abs(choices[i].value - v) < 1e-9)
                    return i
            return -1
        }
        implicitWidth: 160
        model: choices
        textRole: "text"
        currentIndex: indexFor(value)
        displayText: currentIndex < 0 ? "" : currentText
        Accessible.role: Accessible.ComboBox
        Accessible.name: name
        Accessible.onPressAction: popup.open()
        onActivated: index => {
            combo.chosen(choices[index].value)
            combo.currentIndex = Qt.binding(() => combo.indexFor(combo.value))
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            id: cards
            x: (scroll.availableWidth - width) / 2
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingL, 720)
            spacing: Theme.spacingL

            Item { Layout.preferredHeight: Theme.spacingXs }

            SettingCard {
                objectName: "displayCard"
                SettingRow {
                    title: qsTr("语言")
                    note: qsTr("界面显示的语言")
                    ComboBox {
                        id: uiLanguageBox
                        objectName: "uiLanguageBox"
                        // The names of the languages are not translated: each is written in its own language.
                        readonly property var choices: [
                            { text: qsTr("跟随系统"), value: "system" },
                            { text: "中文", value: "zh" },
                            { text: "English", value: "en" }
                        ]
                        implicitWidth: 200
                        model: choices
                        textRole: "text"
                        currentIndex: choices.findIndex(c => c.value === page.vm.uiLanguage)
                        delegate: ChoiceDelegate { comboBox: uiLanguageBox }
                        Accessible.role: Accessible.ComboBox
                        Accessible.name: qsTr("语言")
                        Accessible.onPressAction: popup.open()
                        onActivated: index => {
                            page.vm.setUiLanguage(choices[index].value)
                            currentIndex = Qt.binding(() => choices.findIndex(c => c.value === page.vm.uiLanguage))
                        }
                    }
                }
            }

            SettingCard {
                objectName: "speechCard"
                SettingRow {
                    title: qsTr("对话中说话打断语音")
                    note: qsTr("建议支持AEC设备或连接耳机使用")
                    SettingSwitch {
                        objectName: "ttsAbortSwitch"
                        name: qsTr("对话中说话打断语音")
                        checked: page.vm.isTTSAbort
                        onToggledByUser: value => page.vm.setTTSAbort(value)
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.hairline
                }
                SettingRow {
                    title: qsTr("使用Openclaw TTS")
                    note: qsTr("需要先配置OpenClaw的TTS")
                    titleExtra: IconToolButton {
                        objectName: "openclawTtsHelpButton"
                        tip: qsTr("OpenClaw TTS 配置说明")
                        iconPath: Icons.help
                        iconSize: 18
                        iconColor: Theme.textOnSurfaceVariant
                        onActivated: Router.push(DocsSite.webViewLocation(qsTr("Talk 语音设置"),
                                                                          "assets/docs/docs/openclaw-talk.html"))
                    }
                    SettingSwitch {
                        objectName: "openclawTtsSwitch"
                        name: qsTr("使用Openclaw TTS")
                        checked: page.vm.isOpenclawTTS
                        onToggledByUser: value => page.vm.setOpenclawTTS(value)
                    }
                }
            }

            SettingCard {
                objectName: "voiceCard"
                visible: !page.vm.isOpenclawTTS

                SettingRow {
                    title: qsTr("语言")
                    ComboBox {
                        id: languageBox
                        objectName: "languageBox"
                        visible: page.vm.languagesState !== SettingViewmodel.Loading
                        implicitWidth: 200
                        model: page.vm.languages
                        currentIndex: page.vm.languages.indexOf(page.vm.language)
                        displayText: currentIndex < 0 ? "" : currentText
                        delegate: ChoiceDelegate { comboBox: languageBox }
                        Accessible.role: Accessible.ComboBox
                        Accessible.name: qsTr("语言")
                        Accessible.onPressAction: popup.open()
                        onActivated: index => {
                            page.vm.setLanguage(page.vm.languages[index])
                            currentIndex = Qt.binding(() => page.vm.languages.indexOf(page.vm.language))
                        }
                    }
                }
                SettingRow {
                    title: qsTr("音色")
                    Label {
                        objectName: "voiceUnavailable"
                        visible: page.vm.voicesState === SettingViewmodel.Failed
                        text: qsTr("不可用")
                        color: Theme.outline
                    }
                    Label {
                        objectName: "voiceNone"
                        visible: page.vm.voicesState === SettingViewmodel.Ready && page.vm.voiceItems.length === 0
                        text: qsTr("无可用音色")
                        color: Theme.outline
                    }
                    ComboBox {
                        id: voiceBox
                        objectName: "voiceBox"
                        function indexOfVoice() {
                            const items = page.vm.voiceItems
                            for (let i = 0; i < items.length; ++i)
                                if (items[i].identifier === page.vm.voice)
                                    return i
                            return -1
                        }
                        visible: page.vm.voicesState === SettingViewmodel.Ready && page.vm.voiceItems.length > 0
                        implicitWidth: 300
                        model: page.vm.voiceItems
                        textRole: "label"
                        valueRole: "key"
                        currentIndex: indexOfVoice()
                        displayText: currentIndex < 0 ? qsTr("默认") : currentText
                        delegate: ChoiceDelegate { comboBox: voiceBox }
                        Accessible.role: Accessible.ComboBox
                        Accessible.name: qsTr("音色")
                        Accessible.onPressAction: popup.open()
                        onActivated: index => {
                            page.vm.setVoice(page.vm.voiceItems[index].identifier)
                            currentIndex = Qt.binding(() => voiceBox.indexOfVoice())
                        }
                    }
                }
                SettingRow {
                    title: qsTr("音量")
                    NumberChoice {
                        objectName: "volumeBox"
                        name: qsTr("音量")
                        choices: [{ text: qsTr("最大"), value: 1.0 }, { text: qsTr("正常"), value: 0.5 }, { text: qsTr("禁音"), value: 0.0 }]
                        value: page.vm.volume
                        onChosen: v => page.vm.setVolume(v)
                    }
                }
                SettingRow {
                    title: qsTr("音调")
                    NumberChoice {
                        objectName: "pitchBox"
                        name: qsTr("音调")
                        choices: [{ text: qsTr("最高"), value: 100 }, { text: qsTr("正常"), value: 0 }, { text: qsTr("最低"), value: -100 }]
                        value: page.vm.pitch
                        onChosen: v => page.vm.setPitch(v)
                    }
                }
                SettingRow {
                    title: qsTr("速度")
                    NumberChoice {
                        objectName: "speedBox"
                        name: qsTr("速度")
                        choices: [{ text: qsTr("最快"), value: 2.0 }, { text: qsTr("正常"), value: 1.0 }, { text: qsTr("最慢"), value: 0.5 }]
                        value: page.vm.speechRate
                        onChosen: v => page.vm.setSpeechRate(v)
                    }
                }
            }

            SettingCard {
                objectName: "moreCard"
                LinkRow {
                    objectName: "notificationSettingsRow"
                    text: qsTr("通知")
                    onActivated: Router.push("/notification_setting")
                }
                LinkRow {
                    objectName: "userGuideRow"
                    text: qsTr("使用指南")
                    onActivated: Router.push("/help")
                }
                // The models of OpenClaw on this machine, edited in its own configuration file.
                LinkRow {
                    objectName: "localModelsRow"
                    text: qsTr("本机模型配置")
                    onActivated: Router.push("/model_list")
                }
            }

            // What to hand over when something goes wrong, and what this program is.
            SettingCard {
                objectName: "supportCard"
                LinkRow {
                    objectName: "exportDiagnosticsRow"
                    text: qsTr("导出诊断信息")
                    onActivated: exportDialog.openWithNewName()
                }
                LinkRow {
                    objectName: "openLogFolderRow"
                    text: qsTr("打开日志文件夹")
                    onActivated: DiagnosticsViewModel.openLogFolder()
                }
                LinkRow {
                    objectName: "aboutRow"
                    text: qsTr("关于")
                    onActivated: Router.push("/about")
                }
            }

            Item { Layout.preferredHeight: Theme.spacingL }
        }
    }
}
