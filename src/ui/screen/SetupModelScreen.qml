import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Configures the freshly installed OpenClaw's first language model through the running gateway and proves it
// with one test message. The success stays on screen until "开始聊天" leads to the chat.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/setup_model"

    readonly property string phase: SetupModelViewModel.phase
    readonly property bool formShown: phase !== "saving" && phase !== "validating" && phase !== "success"

    // Fills the form from the selected provider.
    function syncProviderFields() {
        baseUrlField.text = SetupModelViewModel.selectedBaseUrl
        modelField.text = SetupModelViewModel.selectedModel
    }
    function save() {
        SetupModelViewModel.saveModelConfig(SetupModelViewModel.selectedProviderId, baseUrlField.text,
                                            modelField.text, apiKeyField.text)
    }
    function runAction() {
        if (page.phase === "success")
            Router.go("/index")
        else
            page.save()
    }

    background: Rectangle { color: Theme.background }

    Component.onCompleted: syncProviderFields()

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("配置模型能力")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingXl, 640)
            x: (scroll.availableWidth - width) / 2
            spacing: Theme.spacingL

            Item { Layout.preferredHeight: Theme.spacingS }

            Label {
                Layout.fillWidth: true
                text: qsTr("填写模型信息后，KelvarDesk 会直接添加模型并验证一次对话。")
                color: Theme.textOnSurfaceVariant
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
            }

            SetupStatusCard {
                objectName: "setupModelStatusCard"
                title: SetupModelViewModel.statusTitle
                text: SetupModelViewModel.statusText
                tone: SetupModelViewModel.statusTone
                busy: SetupModelViewModel.busy

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: page.formShown
                    spacing: Theme.spacingM

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXs
                        Label {
                            text: qsTr("供应商")
                            color: Theme.textOnSurfaceVariant
                            font.pixelSize: Theme.fontSmall + 1
                        }
                        ComboBox {
                            id: providerBox
                            objectName: "providerBox"
                            Layout.fillWidth: true
                            model: SetupModelViewModel.providerLabels
                            currentIndex: SetupModelViewModel.selectedIndex
                            font.capitalization: Font.MixedCase
                            Accessible.role: Accessible.ComboBox
                            Accessible.name: qsTr("供应商")
                            Accessible.onPressAction: providerBox.popup.open()
                            onActivated: (index) => {
                                SetupModelViewModel.selectProviderAt(index)
                                page.syncProviderFields()
                            }
                        }
                    }
                    FormTextField {
                        id: baseUrlField
                        objectName: "baseUrlField"
                        label: "Base URL"
                        placeholder: qsTr("例如 https://api.openai.com/v1")
                        onEdited: (value) => text = value
                    }
                    FormTextField {
                        id: modelField
                        objectName: "modelField"
                        label: qsTr("模型名称")
                        placeholder: qsTr("例如 deepseek-chat")
                        onEdited: (value) => text = value
                    }
                    FormTextField {
                        id: apiKeyField
                        objectName: "apiKeyField"
                        label: "API Key"
                        placeholder: qsTr("请输入 API Key")
                        echoMode: TextInput.Password
                        onEdited: (value) => text = value
                    }
                }
            }

            // The space stays while saving or validating, when there is no button.
            Item {
                Layout.fillWidth: true
                implicitHeight: 48
                PillButton {
                    objectName: "setupModelActionButton"
                    anchors.fill: parent
                    visible: !SetupModelViewModel.busy
                    text: page.phase === "success" ? qsTr("开始聊天") : qsTr("保存并验证")
                    Accessible.onPressAction: page.runAction()
                    onClicked: page.runAction()
                }
            }

            Item { Layout.preferredHeight: Theme.spacingXl }
        }
    }
}
