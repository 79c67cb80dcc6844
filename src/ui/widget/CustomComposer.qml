import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The input at the foot of the chat: the action bar (its children), then the attachment button, the text field
// (or press-to-talk), and send or stop. Enter sends, Shift+Enter breaks the line; files dropped on it insert
// their paths.
Rectangle {
    id: composer
    objectName: "composer"

    // The action bar shown above the input.
    default property alias actionBar: barSlot.data
    // A reply is being written: stop replaces send.
    property bool running: false
    property alias text: input.text
    readonly property bool voiceMode: composer.composerState.inputMode === CustomComposerViewModel.Voice

    signal sendRequested(string text)
    signal attachmentRequested()
    signal stopRequested()

    function _handleSubmitted(text) {
        if (text === "")
            return
        composer.sendRequested(text)
        input.clear()
    }
    function _toggleInputMode() {
        if (composer.voiceMode) {
            composer.composerState.inputMode = CustomComposerViewModel.Text
            input.forceActiveFocus()
        } else {
            input.clear()
            input.focus = false
            composer.composerState.inputMode = CustomComposerViewModel.Voice
        }
    }
    function focusInput() { input.forceActiveFocus() }

    color: Theme.background
    implicitHeight: column.implicitHeight + 16

    readonly property CustomComposerViewModel composerState: CustomComposerViewModelFactory.create(composer)

    Connections {
        target: composer.composerState
        function onRecognized(text) { composer._handleSubmitted(text) }
        function onMicDeviceUnavailable() { micDialog.open() }
        function onRecognitionFailed(text) { Notices.showError(text) }
    }

    MicDeviceDialog {
        id: micDialog
    }

    component ComposerIconButton: AbstractButton {
        id: round
        property string iconPath
        property bool filledIcon: false
        property color tint: Theme.textOnSurfaceVariant
        property color fill: "transparent"
        implicitWidth: 36
        implicitHeight: 36
        hoverEnabled: true
        ToolTip.visible: hovered && ToolTip.text !== ""
        ToolTip.delay: 500
        Accessible.role: Accessible.Button
        Accessible.name: ToolTip.text
        Accessible.onPressAction: round.clicked()
        background: Rectangle {
            radius: width / 2
            color: round.fill.a > 0 ? (round.down ? Qt.darker(round.fill, 1.15) : round.fill)
                 : round.down ? Theme.pressedOverlay : round.hovered ? Theme.hoverOverlay : "transparent"
        }
        contentItem: Item {
            PathIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                svgPath: round.iconPath
                stroked: !round.filledIcon
                color: round.tint
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        anchors.topMargin: Theme.spacingS
        spacing: Theme.spacingS

        ColumnLayout {
            id: barSlot
            Layout.fillWidth: true
            visible: children.length > 0
        }

        Rectangle {
            id: field
            Layout.fillWidth: true
            implicitHeight: Math.max(52, inputRow.implicitHeight + 12)
            radius: 26
            color: Theme.surfaceContainer
            border.width: 1
            border.color: input.activeFocus ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.6)
                                            : Theme.outlineVariant
            Behavior on border.color { ColorAnimation { duration: 120 } }

            RowLayout {
                id: inputRow
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingS
                anchors.rightMargin: Theme.spacingS
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: Theme.spacingXs

                ComposerIconButton {
                    objectName: "attachButton"
                    Layout.alignment: Qt.AlignBottom
                    iconPath: Icons.attach
                    ToolTip.text: qsTr("添加附件")
                    onClicked: composer.attachmentRequested()
                }

                ScrollView {
                    id: inputScroll
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    // One to three lines, then it scrolls.
                    Layout.preferredHeight: Math.min(input.implicitHeight,
                                                     3 * metrics.lineSpacing + input.topPadding + input.bottomPadding)
                    visible: !composer.voiceMode
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    TextArea {
                        id: input
                        objectName: "composerInput"
                        placeholderText: qsTr("说点什么...")
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        font.pixelSize: Theme.fontBody + 1
                        color: Theme.textOnSurface
                        placeholderTextColor: Theme.outline
                        topPadding: Theme.spacingS
                        bottomPadding: Theme.spacingS
                        leftPadding: Theme.spacingXs
                        rightPadding: Theme.spacingXs
                        background: null
                        Accessible.name: qsTr("消息")
                        FontMetrics { id: metrics; font: input.font }
                        Keys.onPressed: (event) => {
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                    && !(event.modifiers & Qt.ShiftModifier)) {
                                event.accepted = true
                                composer._handleSubmitted(input.text)
                            }
                        }
                    }
                }

                VoiceInputButton {
                    Layout.fillWidth: true
                    visible: composer.voiceMode
                    onStartRequested: composer.composerState.startRecording()
                    onStopRequested: composer.composerState.stopRecording()
                    onCancelRequested: composer.composerState.cancelRecording()
                }

                ComposerIconButton {
                    objectName: "stopButton"
                    Layout.alignment: Qt.AlignBottom
                    visible: composer.running
                    iconPath: Icons.stop
                    filledIcon: true
                    tint: Theme.textOnPrimary
                    fill: Theme.primary
                    ToolTip.text: qsTr("打断")
                    onClicked: composer.stopRequested()
                }
                ComposerIconButton {
                    objectName: "sendButton"
                    Layout.alignment: Qt.AlignBottom
                    visible: !composer.running && !composer.voiceMode
                    enabled: input.text.length > 0
                    iconPath: Icons.send
                    tint: enabled ? Theme.textOnPrimary : Theme.outline
                    fill: enabled ? Theme.primary : "transparent"
                    ToolTip.text: qsTr("发送")
                    onClicked: composer._handleSubmitted(input.text)
                }
                ComposerIconButton {
                    objectName: "inputModeSwitch"
                    Layout.alignment: Qt.AlignBottom
                    visible: !composer.running && (composer.voiceMode || input.text.length === 0)
                    iconPath: composer.voiceMode ? Icons.keyboard : Icons.mic
                    ToolTip.text: composer.voiceMode ? qsTr("切换键盘输入") : qsTr("语音输入")
                    onClicked: composer._toggleInputMode()
                }
            }

            DropArea {
                id: drop
                anchors.fill: parent
                keys: ["text/uri-list"]
                property bool dragOver: false
                onEntered: (drag) => drop.dragOver = drag.hasUrls
                onExited: drop.dragOver = false
                onDropped: (event) => {
                    drop.dragOver = false
                    const state = composer.composerState
                    const text = state.insertDroppedPaths(input.text, state.pathsOf(event.urls))
                    if (text !== input.text) {
                        input.text = text
                        input.cursorPosition = text.length
                        input.forceActiveFocus()
                    }
                    event.acceptProposedAction()
                }

                Rectangle {
                    objectName: "dropOverlay"
                    anchors.fill: parent
                    visible: drop.dragOver
                    radius: field.radius
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.18)
                    border.color: Theme.primary
                    border.width: 1
                    Label {
                        anchors.centerIn: parent
                        text: qsTr("松开鼠标，把文件路径插入输入框")
                        color: Theme.textOnSurface
                    }
                }
            }
        }
    }
}
