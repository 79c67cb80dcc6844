import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Adds a gateway or edits a saved one. "连接" checks the form, tries a real handshake, hands over to device
// pairing when the gateway asks for it, and only then saves, selects and connects.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/server_edit"

    readonly property bool busy: form.running

    ServerEditViewModel {
        id: form
        viewModel: ServerViewModel
        router: Router
        notices: Notices
        Component.onCompleted: load(Router.extraAt(page.routeIndex))
    }

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: qsTr("配置网关") }

    component SectionTitle: Label {
        Layout.topMargin: Theme.spacingM
        font.pixelSize: Theme.fontBody + 1
        font.weight: Font.DemiBold
        color: Theme.primary
    }

    // A labelled text field with its check message below.
    component FormField: ColumnLayout {
        id: formField
        property alias label: caption.text
        property alias placeholder: input.placeholderText
        property alias text: input.text
        property alias echoMode: input.echoMode
        property alias inputMethodHints: input.inputMethodHints
        property alias input: input
        property string error
        property alias trailing: trailingSlot.data
        property bool editable: true
        signal edited(string text)

        Layout.fillWidth: true
        spacing: Theme.spacingXs
        Label {
            id: caption
            color: formField.error ? Theme.error : Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontSmall + 1
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXs
            TextField {
                id: input
                objectName: formField.objectName + "Input"
                Layout.fillWidth: true
                enabled: formField.editable
                Accessible.name: caption.text
                onTextEdited: formField.edited(text)
            }
            Item {
                id: trailingSlot
                Layout.preferredWidth: childrenRect.width
                Layout.preferredHeight: childrenRect.height
                visible: children.length > 0
            }
        }
        Label {
            objectName: formField.objectName + "Error"
            visible: formField.error.length > 0
            text: formField.error
            color: Theme.error
            font.pixelSize: Theme.fontSmall
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: (parent.width - width) / 2
            y: 8
            width: Math.min(parent.width - 32, 560)
            spacing: 10

            SectionTitle { text: qsTr("基本信息") }
            FormField {
                objectName: "nameField"
                label: qsTr("网关名称")
                placeholder: qsTr("给网关起个名字")
                text: form.name
                error: form.nameError
                editable: !page.busy
                onEdited: (text) => form.name = text
            }
            FormField {
                objectName: "hostField"
                label: qsTr("网关地址")
                placeholder: qsTr("例如: 192.168.1.100 或 gateway.example.com")
                text: form.host
                error: form.hostError
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                editable: !page.busy
                onEdited: (text) => form.host = text
            }
            FormField {
                objectName: "portField"
                label: qsTr("端口")
                placeholder: "18789"
                text: form.port
                error: form.portError
                inputMethodHints: Qt.ImhDigitsOnly
                editable: !page.busy
                onEdited: (text) => form.port = text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingM
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXxs
                    Label {
                        text: qsTr("加密连接 (TLS)")
                        color: Theme.textOnSurface
                    }
                    Label {
                        text: qsTr("云端网关建议开启")
                        color: Theme.outline
                        font.pixelSize: Theme.fontSmall
                    }
                }
                ToggleSwitch {
                    objectName: "tlsSwitch"
                    checked: form.useTLS
                    enabled: !page.busy
                    Accessible.name: qsTr("加密连接 (TLS)")
                    onToggled: form.useTLS = checked
                }
            }

            SectionTitle { text: qsTr("认证方式") }
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                Repeater {
                    model: [
                        { "label": qsTr("密码认证"), "value": "password", "name": "passwordModeButton" },
                        { "label": qsTr("Token认证"), "value": "token", "name": "tokenModeButton" }
                    ]
                    delegate: Button {
                        id: modeButton
                        required property var modelData
                        required property int index
                        objectName: modelData.name
                        Layout.fillWidth: true
                        text: modelData.label
                        font.capitalization: Font.MixedCase
                        checkable: true
                        checked: form.authMode === modelData.value
                        enabled: !page.busy
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: text
                        Accessible.onPressAction: form.authMode = modelData.value
                        onClicked: form.authMode = modelData.value
                        background: Rectangle {
                            implicitHeight: 40
                            radius: Theme.radiusM
                            color: modeButton.checked ? Theme.secondaryContainer : "transparent"
                            border.width: 1
                            border.color: Theme.outline
                        }
                    }
                }
            }

            FormField {
                objectName: "passwordField"
                visible: form.authMode === "password"
                label: qsTr("密码")
                placeholder: qsTr("输入网关密码")
                text: form.password
                error: form.secretError
                echoMode: TextInput.Password
                editable: !page.busy
                onEdited: (text) => form.password = text
            }
            FormField {
                objectName: "tokenField"
                visible: form.authMode === "token"
                label: qsTr("访问令牌")
                placeholder: qsTr("从openclaw.json获取")
                text: form.token
                error: form.secretError
                echoMode: form.tokenHidden ? TextInput.Password : TextInput.Normal
                editable: !page.busy
                onEdited: (text) => form.token = text
                trailing: IconToolButton {
                    objectName: "tokenEyeButton"
                    tip: form.tokenHidden ? qsTr("显示令牌") : qsTr("隐藏令牌")
                    iconPath: form.tokenHidden ? Icons.eye : Icons.eyeOff
                    iconSize: 20
                    iconColor: Theme.textOnSurfaceVariant
                    onActivated: form.tokenHidden = !form.tokenHidden
                }
            }
            Label {
                objectName: "authHelp"
                text: form.authMode === "password" ? qsTr("使用密码连接到网关") : qsTr("使用长效 Token 连接到网关")
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }

            // The outcome of the last attempt.
            Spinner {
                objectName: "outcomeConnecting"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacingS
                visible: form.outcome === ServerEditViewModel.Connecting
                running: visible
            }
            Rectangle {
                id: banner
                objectName: "outcomeBanner"
                readonly property bool ok: form.outcome === ServerEditViewModel.Connected
                readonly property color tone: ok ? Theme.success : Theme.danger
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingS
                visible: ok || form.outcome === ServerEditViewModel.Failed
                         || form.outcome === ServerEditViewModel.SaveFailed
                implicitHeight: outcome.implicitHeight + 24
                radius: 10
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                border.width: 1
                border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
                ColumnLayout {
                    id: outcome
                    anchors.fill: parent
                    anchors.margins: Theme.spacingM
                    spacing: Theme.spacingXs
                    RowLayout {
                        spacing: Theme.spacingS
                        PathIcon {
                            Layout.preferredWidth: 18
                            Layout.preferredHeight: 18
                            svgPath: banner.ok ? Icons.check : Icons.errorOutline
                            stroked: true
                            color: banner.tone
                        }
                        Label {
                            objectName: "outcomeTitle"
                            text: banner.ok ? qsTr("连接成功")
                                            : form.outcome === ServerEditViewModel.SaveFailed ? qsTr("保存失败") : qsTr("连接失败")
                            color: banner.tone
                            font.weight: Font.DemiBold
                        }
                    }
                    Label {
                        objectName: "outcomeErrorText"
                        Layout.fillWidth: true
                        Layout.leftMargin: 26
                        visible: !banner.ok && text.length > 0
                        textFormat: Text.PlainText
                        text: form.errorText
                        wrapMode: Text.Wrap
                        color: Theme.textOnSurfaceVariant
                        font.pixelSize: Theme.fontSmall + 1
                    }
                    // The technical text the summary above stands for: the socket's, the gateway's or the disk's.
                    Label {
                        objectName: "outcomeErrorDetail"
                        Layout.fillWidth: true
                        Layout.leftMargin: 26
                        visible: !banner.ok && text.length > 0
                        textFormat: Text.PlainText
                        text: form.errorDetail
                        wrapMode: Text.WrapAnywhere
                        color: Theme.outline
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }

            PillButton {
                objectName: "connectButton"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingM
                text: qsTr("连接")
                enabled: !page.busy
                Accessible.onPressAction: form.connectAndSave()
                onClicked: form.connectAndSave()
            }
        }
    }

    // Adding a gateway at an address and port already saved: open that one, or add the new one all the same.
    AppDialog {
        id: sameAddressDialog
        objectName: "sameAddressDialog"
        width: Math.min(400, parent ? parent.width - 48 : 400)
        title: qsTr("网关已存在")
        readonly property bool asked: form.sameAddressName !== ""
        onAskedChanged: asked ? open() : close()
        closePolicy: Popup.CloseOnEscape
        onRejected: form.keepEditing()

        Label {
            objectName: "sameAddressText"
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("已保存的网关「%1」使用相同的地址和端口。要打开它，还是仍然添加一个新的网关？").arg(form.sameAddressName)
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }

        footer: DialogButtonBox {
            Button {
                objectName: "sameAddressCancel"
                text: qsTr("取消")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "sameAddressAdd"
                text: qsTr("仍然添加")
                flat: true
                onClicked: form.addAnyway()
            }
            Button {
                objectName: "sameAddressOpen"
                text: qsTr("打开已保存的")
                flat: true
                onClicked: form.openSameAddress()
            }
        }
    }
}
