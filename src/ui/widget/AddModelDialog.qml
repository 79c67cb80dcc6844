import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Adds a model to a provider of OpenClaw's configuration, or edits one: the provider among those the
// configuration and the plugins know (or a custom one), its base address, the model id and the API key.
// Saving hands the request to submitted; the API key is never filled in from the file.
AppDialog {
    id: dialog
    // The model card edited, or undefined for a new model.
    property var editing
    property var providers: []
    property string selectedId: ""
    property var knownAddresses: []
    property bool loadingProviders: false
    property string providerError: ""
    property string modelError: ""
    property string apiKeyError: ""
    signal submitted(string provider, string modelId, string baseUrl, string apiKey)

    function openFor(model) {
        dialog.editing = model
        dialog.providers = []
        dialog.knownAddresses = []
        dialog.selectedId = model ? model.provider : ""
        modelField.text = model ? model.id : ""
        baseUrlField.text = ""
        apiKeyField.text = ""
        dialog.providerError = ""
        dialog.modelError = ""
        dialog.apiKeyError = ""
        dialog.loadingProviders = true
        dialog.open()
        ModelListViewModel.fetchProviders(dialog.selectedId)
    }
    function indexOfProvider(id) {
        for (let i = 0; i < dialog.providers.length; ++i)
            if (dialog.providers[i].id === id)
                return i
        return -1
    }
    function chooseProvider(index) {
        const provider = dialog.providers[index]
        dialog.selectedId = provider.id
        dialog.providerError = ""
        dialog.knownAddresses = provider.baseUrls
        baseUrlField.text = provider.baseUrls.length > 0 ? provider.baseUrls[0] : ""
    }
    function addCustomProvider(id) {
        const trimmed = id.trim()
        if (trimmed === "")
            return
        if (dialog.indexOfProvider(trimmed) < 0)
            dialog.providers = [{ "id": trimmed, "name": trimmed, "baseUrls": [] }].concat(dialog.providers)
        dialog.selectedId = trimmed
        dialog.providerError = ""
        dialog.knownAddresses = []
        baseUrlField.text = ""
    }
    function save() {
        dialog.providerError = dialog.selectedId === "" ? qsTr("请选择 Provider") : ""
        dialog.modelError = modelField.text.trim() === "" ? qsTr("请输入%1").arg(modelField.label) : ""
        dialog.apiKeyError = apiKeyField.text.trim() === "" ? qsTr("请输入%1").arg(apiKeyField.label) : ""
        if (dialog.selectedId === "") {
            Notices.showWarning(qsTr("请选择提供商"))
            return
        }
        if (dialog.modelError !== "" || dialog.apiKeyError !== "")
            return
        dialog.submitted(dialog.selectedId, modelField.text.trim(), baseUrlField.text.trim(), apiKeyField.text.trim())
        dialog.close()
    }

    width: Math.min(440, parent ? parent.width - 48 : 440)
    title: dialog.editing ? qsTr("编辑模型") : qsTr("添加模型")

    Connections {
        target: ModelListViewModel
        enabled: dialog.loadingProviders
        function onProvidersLoaded(providers) {
            dialog.loadingProviders = false
            dialog.providers = providers
            const index = dialog.indexOfProvider(dialog.selectedId)
            dialog.knownAddresses = index >= 0 ? providers[index].baseUrls : []
            if (baseUrlField.text === "" && dialog.knownAddresses.length > 0)
                baseUrlField.text = dialog.knownAddresses[0]
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingM

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXs
            Label {
                text: "Provider"
                color: dialog.providerError ? Theme.error : Theme.textOnSurfaceVariant
                font.pixelSize: Theme.fontSmall + 1
            }
            Spinner {
                objectName: "providersLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.loadingProviders
                running: visible
            }
            ComboBox {
                id: providerBox
                objectName: "providerBox"
                Layout.fillWidth: true
                visible: !dialog.loadingProviders
                model: dialog.providers.map(p => p.name).concat([qsTr("自定义...")])
                currentIndex: dialog.indexOfProvider(dialog.selectedId)
                displayText: currentIndex < 0 ? qsTr("选择模型提供商") : currentText
                font.capitalization: Font.MixedCase
                Accessible.role: Accessible.ComboBox
                Accessible.name: "Provider"
                Accessible.onPressAction: providerBox.popup.open()
                onActivated: (index) => {
                    if (index === dialog.providers.length) {
                        customDialog.open()
                        providerBox.currentIndex = Qt.binding(() => dialog.indexOfProvider(dialog.selectedId))
                    } else {
                        dialog.chooseProvider(index)
                    }
                }
            }
            Label {
                objectName: "providerError"
                visible: dialog.providerError !== ""
                text: dialog.providerError
                color: Theme.error
                font.pixelSize: Theme.fontSmall
            }
        }

        FormTextField {
            id: baseUrlField
            objectName: "baseUrlField"
            visible: dialog.knownAddresses.length < 2
            label: qsTr("Base URL（可选）")
            placeholder: "https://..."
            onEdited: (value) => text = value
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: dialog.knownAddresses.length >= 2
            spacing: Theme.spacingXs
            Label {
                text: qsTr("Base URL（可选）")
                color: Theme.textOnSurfaceVariant
                font.pixelSize: Theme.fontSmall + 1
            }
            ComboBox {
                id: addressBox
                objectName: "addressBox"
                Layout.fillWidth: true
                model: dialog.knownAddresses
                currentIndex: dialog.knownAddresses.indexOf(baseUrlField.text)
                displayText: currentIndex < 0 ? qsTr("选择接口地址") : currentText
                font.capitalization: Font.MixedCase
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("Base URL（可选）")
                Accessible.onPressAction: addressBox.popup.open()
                onActivated: (index) => baseUrlField.text = dialog.knownAddresses[index]
            }
        }
        FormTextField {
            id: modelField
            objectName: "modelIdField"
            label: qsTr("模型名称")
            placeholder: qsTr("例如 gpt-4o")
            error: dialog.modelError
            onEdited: (value) => { text = value; dialog.modelError = "" }
        }
        FormTextField {
            id: apiKeyField
            objectName: "apiKeyField"
            label: "API Key"
            placeholder: "sk-..."
            echoMode: TextInput.Password
            error: dialog.apiKeyError
            onEdited: (value) => { text = value; dialog.apiKeyError = "" }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "addModelCancel"
            text: qsTr("取消")
            flat: true
            Accessible.name: text
            Accessible.onPressAction: dialog.close()
            onClicked: dialog.close()
        }
        Button {
            objectName: "addModelSave"
            text: qsTr("保存")
            flat: true
            Accessible.name: text
            Accessible.onPressAction: dialog.save()
            onClicked: dialog.save()
        }
    }

    AppDialog {
        id: customDialog
        objectName: "customProviderDialog"
        width: Math.min(360, dialog.parent ? dialog.parent.width - 48 : 360)
        title: qsTr("输入自定义 Provider")
        onOpened: customField.text = ""
        FormTextField {
            id: customField
            objectName: "customProviderField"
            width: parent.width
            label: "Provider ID"
            placeholder: qsTr("例如 custom-provider")
            onEdited: (value) => text = value
        }
        footer: DialogButtonBox {
            Button {
                objectName: "customProviderCancel"
                text: qsTr("取消")
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "customProviderConfirm"
                text: qsTr("确定")
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: dialog.addCustomProvider(customField.text)
    }
}
