import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The guided way to a working local gateway: detect OpenClaw, install it, start its gateway, then save it and go
// on to the chat, or to the model setup when no model is configured yet. The installer's and OpenClaw's lines
// show as they come, so that a long step never looks frozen.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/setup"

    // True while the connect action runs.
    property bool connecting: false

    function connectLocal() {
        page.connecting = true
        SetupViewModel.connectLocal()
    }
    function runAction() {
        switch (SetupViewModel.phase) {
        case "ready": page.connectLocal(); break
        case "needsStart": SetupViewModel.startGateway(); break
        case "needsInstall": SetupViewModel.install(); break
        default: SetupViewModel.detectAfterInstall()
        }
    }

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: SetupViewModel.init() }

    // The page going away drops these, so nothing happens for a screen no longer shown.
    Connections {
        target: SetupViewModel
        function onInstallFinished(ok) {
            if (ok)
                SetupViewModel.detectAfterInstall()
        }
        function onStartFinished(ok) {
            if (ok)
                page.connectLocal()
        }
        function onConnectFinished(status, hasModels, message) {
            page.connecting = false
            if (status === "saved")
                Router.go(hasModels ? "/index" : "/setup_model")
            else
                Notices.showWarning(message || qsTr("保存本机网关失败，请重试"))
        }
        function onConnectFailed(text) {
            page.connecting = false
            Notices.showWarning(qsTr("连接失败：%1").arg(text))
        }
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56
        IconToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            visible: Router.depth > 1
            tip: qsTr("返回")
            iconPath: Icons.chevronLeft
            onActivated: Router.pop()
        }
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("安装OpenClaw")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXl
        spacing: Theme.spacingL

        Label {
            Layout.fillWidth: true
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("KelvarDesk 会自动检测、安装并连接本机 OpenClaw。")
            color: Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }

        SetupStatusCard {
            objectName: "setupStatusCard"
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            title: SetupViewModel.statusTitle
            text: SetupViewModel.statusText
            tone: SetupViewModel.statusTone
            busy: SetupViewModel.busy

            Rectangle {
                objectName: "setupLog"
                Layout.fillWidth: true
                // Five lines high whatever the log holds, so that the card does not jump as lines come.
                Layout.preferredHeight: 5 * logMetrics.height + 2 * Theme.spacingS
                visible: SetupViewModel.outputLogs.length > 0
                radius: Theme.radiusM
                color: Theme.sunken
                FontMetrics { id: logMetrics; font.family: "monospace"; font.pixelSize: Theme.fontSmall }
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.spacingS
                    Repeater {
                        model: SetupViewModel.visibleLogs
                        Label {
                            required property string modelData
                            required property int index
                            objectName: "setupLogLine:" + index
                            width: parent.width
                            textFormat: Text.PlainText
                            text: modelData
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.textOnSurfaceVariant
                            font.family: "monospace"
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        // The space stays while a step runs and there is no button.
        Item {
            Layout.fillWidth: true
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: 48
            PillButton {
                id: action
                objectName: "setupActionButton"
                anchors.fill: parent
                visible: SetupViewModel.actionLabel !== ""
                text: SetupViewModel.actionLabel
                enabled: !page.connecting
                Accessible.onPressAction: page.runAction()
                onClicked: page.runAction()
                Spinner {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingM
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    visible: page.connecting
                    running: visible
                }
            }
        }
    }
}
