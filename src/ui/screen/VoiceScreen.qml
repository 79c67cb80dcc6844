import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// Hands-free conversation: what the user says goes to the agent, replies are spoken. With the face switched on
// the avatar fills the screen with the reply as subtitles over it; otherwise a large microphone says which
// mode this is. Shown at "/voice" and, 400 px wide, as the chat screen's voice panel.
Page {
    id: screen
    required property int routeIndex
    property string location: Router.pathAt(routeIndex)
    objectName: "page:/voice"

    readonly property VoiceViewModel voice: VoiceViewModelFactory.create(screen)

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: screen.voice.open() }

    Connections {
        target: screen.voice
        function onMicrophoneMissing() { micDialog.open() }
    }

    MicDeviceDialog {
        id: micDialog
    }

    Item {
        id: stage
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: buttonRow.top
        anchors.bottomMargin: Theme.spacingL

        Loader {
            objectName: "avatarLoader"
            anchors.fill: parent
            active: screen.voice.showFace
            sourceComponent: Live2dScreen { controller: screen.voice.avatar }
        }

        ColumnLayout {
            objectName: "simpleMode"
            anchors.centerIn: parent
            visible: !screen.voice.showFace
            spacing: Theme.spacingXl
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Math.min(160, stage.width * 0.5)
                implicitHeight: implicitWidth
                radius: width / 2
                color: Theme.primaryContainer
                border.width: 2
                border.color: screen.voice.listening ? Theme.primary : Theme.outlineVariant
                PathIcon {
                    anchors.centerIn: parent
                    width: parent.width * 0.5
                    height: width
                    svgPath: Icons.mic
                    stroked: true
                    strokeWidth: 1.6
                    color: Theme.textOnPrimaryContainer
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("对话模式")
                font.pixelSize: Theme.fontHeadline
                color: Theme.textOnSurface
            }
        }

        TypingIndicator {
            objectName: "thinkingDots"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: Theme.spacingXl
            visible: screen.voice.showFace && screen.voice.thinking
        }

        Rectangle {
            objectName: "subtitleBox"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacingL
            height: Math.min(subtitleText.implicitHeight + 2 * Theme.spacingM, stage.height * 0.3)
            visible: screen.voice.showFace && screen.voice.subtitlesOn && screen.voice.subtitle !== ""
            radius: Theme.radiusL
            color: Theme.floating
            border.width: 1
            border.color: Theme.hairlineStrong

            Flickable {
                id: subtitleScroll
                objectName: "subtitleScroll"
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                clip: true
                contentWidth: width
                contentHeight: subtitleText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                // The newest words stay in view as a long reply grows.
                onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                onHeightChanged: contentY = Math.max(0, contentHeight - height)
                ScrollBar.vertical: ScrollBar {}

                Label {
                    id: subtitleText
                    objectName: "subtitleText"
                    width: subtitleScroll.width
                    textFormat: Text.PlainText
                    text: screen.voice.subtitle
                    wrapMode: Text.Wrap
                    color: Theme.textOnSurface
                    font.pixelSize: Theme.fontBody + 2
                    lineHeight: 1.3
                }
            }
        }
    }

    RowLayout {
        id: buttonRow
        objectName: "voiceButtons"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXl
        spacing: Math.min(Theme.spacingXl, (screen.width - 4 * 56) / 5)

        RoundIconButton {
            objectName: "speakerButton"
            tip: screen.voice.voicePlayOn ? qsTr("关闭语音播放") : qsTr("开启语音播放")
            iconPath: screen.voice.voicePlayOn ? Icons.speaker : Icons.speakerOff
            onActivated: screen.voice.toggleSpeaker()
        }
        RoundIconButton {
            objectName: "subtitlesButton"
            tip: screen.voice.subtitlesOn ? qsTr("隐藏字幕") : qsTr("显示字幕")
            iconPath: screen.voice.subtitlesOn ? Icons.subtitles : Icons.subtitlesOff
            onActivated: screen.voice.toggleSubtitles()
        }
        RoundIconButton {
            objectName: "faceButton"
            tip: screen.voice.showFace ? qsTr("隐藏形象") : qsTr("显示形象")
            iconPath: screen.voice.showFace ? Icons.face : Icons.faceOff
            onActivated: screen.voice.toggleFace()
        }
        RoundIconButton {
            objectName: "micButton"
            tip: screen.voice.listening ? qsTr("停止聆听") : qsTr("开始聆听")
            iconPath: screen.voice.listening ? Icons.mic : Icons.micOff
            fill: screen.voice.listening ? Theme.danger : Theme.textOnSurface
            iconColor: screen.voice.listening ? Theme.textOnSurface : Theme.background
            onActivated: screen.voice.toggleMicrophone()
        }
    }
}
