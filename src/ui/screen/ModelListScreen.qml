import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The models of OpenClaw's local configuration file: add one, edit one, delete one, without the gateway.
// Pulling the list down reloads it.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/model_list"

    readonly property var models: ModelListViewModel.modelCards

    function close() {
        if (!Router.pop())
            Router.go("/index")
    }
    function openDialog(model) {
        addDialog.openFor(model)
    }

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: ModelListViewModel.load() }

    Connections {
        target: ModelListViewModel
        function onDeleted(ok, error) {
            if (ok)
                Notices.showSuccess(qsTr("模型已删除"))
            else
                Notices.showError(qsTr("删除失败：%1").arg(error))
        }
        function onSaved(ok, error) {
            if (ok)
                Notices.showSuccess(qsTr("模型已保存"))
            else
                Notices.showError(qsTr("保存失败：%1").arg(error))
        }
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("模型")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
        IconToolButton {
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("关闭")
            iconPath: Icons.close
            onActivated: page.close()
        }
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        implicitHeight: cardColumn.implicitHeight + 2 * Theme.spacingL
        radius: Theme.radiusXl
        color: Theme.surfaceContainer
        border.color: Theme.outlineVariant
        border.width: 1
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingL
            spacing: Theme.spacingS
        }
    }
    component Heading: Label {
        topPadding: Theme.spacingM
        color: Theme.textOnSurfaceVariant
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
    }

    Spinner {
        objectName: "modelsLoading"
        anchors.centerIn: parent
        visible: ModelListViewModel.loading && page.models.length === 0
        running: visible
    }

    EmptyView {
        objectName: "modelsError"
        anchors.centerIn: parent
        visible: !ModelListViewModel.loading && ModelListViewModel.error !== ""
        iconPath: Icons.errorOutline
        iconColor: Theme.danger
        title: qsTr("读取模型失败")
        text: ModelListViewModel.error
    }

    ListView {
        id: list
        objectName: "modelList"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        visible: ModelListViewModel.error === "" && !(ModelListViewModel.loading && page.models.length === 0)
        clip: true
        spacing: Theme.spacingM
        model: page.models
        ScrollBar.vertical: ScrollBar {}
        // Pulled down past its top by this much and let go: reload.
        readonly property real pullDistance: 64
        onDragEnded: if (contentY < originY - pullDistance) ModelListViewModel.load()

        header: Column {
            width: list.width
            spacing: Theme.spacingM
            bottomPadding: Theme.spacingM
            Heading { width: parent.width; text: qsTr("自定义模型") }
            Card {
                width: parent.width
                Label {
                    Layout.fillWidth: true
                    text: qsTr("本地配置文件")
                    color: Theme.textOnSurface
                    font.pixelSize: Theme.fontBody + 1
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "configPathText"
                    Layout.fillWidth: true
                    text: qsTr("管理写入 %1 的本地模型配置。").arg(ModelListViewModel.configPath)
                    color: Theme.textOnSurfaceVariant
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                PillButton {
                    objectName: "addModelButton"
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("添加模型")
                    Accessible.onPressAction: page.openDialog(undefined)
                    onClicked: page.openDialog(undefined)
                }
            }
            Heading { width: parent.width; text: qsTr("已保存模型") }
            Card {
                objectName: "noModelsCard"
                width: parent.width
                visible: page.models.length === 0
                Label {
                    Layout.fillWidth: true
                    text: qsTr("暂未读取到模型配置")
                    color: Theme.textOnSurfaceVariant
                }
            }
        }
        footer: Item { width: list.width; height: Theme.spacingL }

        delegate: Card {
            id: modelCard
            required property var modelData
            required property int index
            objectName: "modelCard:" + index
            width: list.width
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: modelCard.modelData.displayName
                color: Theme.textOnSurface
                font.pixelSize: Theme.fontBody + 1
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: modelCard.modelData.providerLabel
                color: Theme.textOnSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: modelCard.modelData.capabilityLabel
                color: Theme.textOnSurfaceVariant
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.spacingS
                PillButton {
                    objectName: "editModelButton:" + modelCard.index
                    outlined: true
                    text: qsTr("编辑模型")
                    Accessible.onPressAction: page.openDialog(modelCard.modelData)
                    onClicked: page.openDialog(modelCard.modelData)
                }
                PillButton {
                    objectName: "deleteModelButton:" + modelCard.index
                    outlined: true
                    text: qsTr("删除模型")
                    Accessible.onPressAction: deleteDialog.openFor(modelCard.index, modelCard.modelData)
                    onClicked: deleteDialog.openFor(modelCard.index, modelCard.modelData)
                }
            }
        }
    }

    AddModelDialog {
        id: addDialog
        objectName: "addModelDialog"
        onSubmitted: (provider, modelId, baseUrl, apiKey) => ModelListViewModel.addModel(provider, modelId, baseUrl, apiKey)
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteModelDialog"
        property int index: -1
        property var model: ({})
        function openFor(index, model) {
            deleteDialog.index = index
            deleteDialog.model = model
            deleteDialog.open()
        }
        width: Math.min(360, parent ? parent.width - 48 : 360)
        title: qsTr("删除模型？")
        Label {
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("确定删除“%1”吗？").arg((deleteDialog.model.displayName ?? ""))
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteModelCancel"
                text: qsTr("取消")
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "deleteModelConfirm"
                text: qsTr("删除")
                flat: true
                Material.foreground: Theme.danger
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: ModelListViewModel.deleteModel(deleteDialog.index)
    }
}
