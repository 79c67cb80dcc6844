import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The agent waits on the user: the oldest question of the open session stands above the composer, one question
// of its prompt at a time, with the time it has left. A choice answers it ("其他…" opens a field for an own
// answer where the question takes one), "跳过" declines the whole prompt, and a secret is typed into a masked
// field. Everything the gateway wrote is shown as plain text.
Rectangle {
    id: root
    objectName: "questionCard"
    // The session whose questions are shown.
    property string sessionKey

    visible: card.shown
    implicitHeight: visible ? content.implicitHeight + 2 * Theme.spacingM : 0
    radius: Theme.radiusL
    color: Theme.surfaceContainerHigh
    border.color: Theme.hairlineStrong

    QuestionCardViewModel {
        id: card
        store: QuestionStore
        sessionKey: root.sessionKey
    }

    // A new question starts with an empty field: nothing typed for one is sent for the next.
    readonly property string asked: card.shown ? card.step + "\n" + card.question : ""
    onAskedChanged: answerField.clear()

    component Action: Button {
        id: action
        signal chosen()
        flat: true
        enabled: !card.resolving
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: action.chosen()
        onClicked: action.chosen()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingM
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Label {
                objectName: "questionHeader"
                visible: text !== ""
                text: card.header
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                leftPadding: Theme.spacingS
                rightPadding: Theme.spacingS
                topPadding: Theme.spacingXxs
                bottomPadding: Theme.spacingXxs
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.16)
                }
            }
            Label {
                objectName: "questionStep"
                visible: card.steps > 1
                text: qsTr("第 %1/%2 题").arg(card.step + 1).arg(card.steps)
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "questionQueue"
                visible: card.waitingBehind > 0
                text: qsTr("之后还有 %1 个提问").arg(card.waitingBehind)
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }
            Label {
                objectName: "questionCountdown"
                text: qsTr("剩余 %1").arg(card.countdown)
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }
        }

        Label {
            objectName: "questionText"
            Layout.fillWidth: true
            text: card.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textOnSurface
            font.pixelSize: Theme.fontBody + 1
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            visible: card.options.length > 0
            Repeater {
                model: card.options
                delegate: Button {
                    id: option
                    required property var modelData
                    required property int index
                    objectName: "questionOption:" + index
                    enabled: !card.resolving
                    checked: modelData.selected
                    text: modelData.label
                    Material.background: checked ? Theme.primaryContainer : Theme.surfaceContainer
                    Material.foreground: Theme.textOnSurface
                    Accessible.role: card.multiSelect ? Accessible.CheckBox : Accessible.Button
                    Accessible.name: modelData.description !== "" ? text + qsTr("：") + modelData.description : text
                    Accessible.onPressAction: card.choose(index)
                    onClicked: card.choose(index)
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label {
                            text: (card.multiSelect ? (option.modelData.selected ? "☑ " : "☐ ") : "")
                                  + option.modelData.label
                            textFormat: Text.PlainText
                            color: Theme.textOnSurface
                            font.pixelSize: Theme.fontBody
                        }
                        Label {
                            visible: text !== ""
                            Layout.maximumWidth: 360
                            text: option.modelData.description
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textOnSurfaceVariant
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
            Button {
                objectName: "questionOther"
                visible: card.allowsOther && !card.textShown
                enabled: !card.resolving
                text: qsTr("其他…")
                flat: true
                Material.foreground: Theme.primary
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: card.chooseOther()
                onClicked: {
                    card.chooseOther()
                    answerField.forceActiveFocus()
                }
            }
        }

        TextField {
            id: answerField
            objectName: "questionAnswerField"
            Layout.fillWidth: true
            visible: card.textShown
            enabled: !card.resolving
            echoMode: card.secret ? TextInput.Password : TextInput.Normal
            inputMethodHints: card.secret ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone
            placeholderText: card.secret ? qsTr("输入内容（不会显示）") : qsTr("输入你的回答")
            Accessible.name: placeholderText
            onAccepted: card.confirm(text)
        }

        Label {
            objectName: "questionError"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.danger
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Action {
                objectName: "questionBack"
                visible: card.step > 0
                text: qsTr("上一题")
                onChosen: card.back()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "questionSending"
                visible: card.resolving
                running: visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            Action {
                objectName: "questionSkip"
                text: qsTr("跳过")
                Material.foreground: Theme.textOnSurfaceVariant
                onChosen: card.skip()
            }
            Action {
                objectName: "questionConfirm"
                visible: card.multiSelect || card.textShown
                text: qsTr("确定")
                Material.foreground: Theme.primary
                onChosen: card.confirm(answerField.text)
            }
        }
    }
}
