import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The conversation of the current gateway session: bubbles that stream in, the typing indicator while the agent
// works, the composer with "Clear" and the model menu, and the voice panel on demand.
Page {
    id: screen
    required property int routeIndex
    objectName: "page:/index"
    property bool voicePanelShown: false

    background: Rectangle { color: Theme.background }

    Connections {
        target: ChatViewModel
        function onModelOptionsReady(entries) {
            modelMenu.entries = entries
            modelMenu.openAt(modelButton, 0, -6, true)
        }
    }

    Connections {
        target: MediaOpener
        function onFailed(text) { openFailure.show(text) }
    }

    function openMedia(source) { MediaOpener.openMedia(ChatViewModel.resolveMediaUrl(source)) }
    function showModelOptions() {
        screen.forceActiveFocus()
        if (!modelButton.visible)
            return
        ChatViewModel.showModelOptions()
    }
    function showThinkingOptionsFor(modelId) {
        const levels = ChatViewModel.thinkingMenuEntries()
        if (levels.length === 0) {
            modelMenu.close()
            ChatViewModel.updateSessionConfig(modelId, "")
            return
        }
        thinkingMenu.modelId = modelId
        thinkingMenu.entries = levels
        const right = modelButton.mapToItem(null, modelButton.width, 0).x
        const room = screen.Window.width - right
        thinkingMenu.openAt(modelButton, room >= 260 ? modelButton.width + 16
                                                     : modelButton.width - 16 - thinkingMenu.implicitWidth, -6, true)
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingXs
            anchors.rightMargin: Theme.spacingXs
            IconToolButton {
                objectName: "sidebarToggle"
                tip: qsTr("打开侧边栏")
                iconPath: Icons.menu
                onActivated: IndexController.switchSideBarVisible()
            }
            Label {
                Layout.fillWidth: true
                text: "KelvarDesk"
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
                elide: Text.ElideRight
            }
            IconToolButton {
                objectName: "voicePanelToggle"
                tip: qsTr("语音")
                checkable: true
                checked: screen.voicePanelShown
                iconPath: Icons.phone
                iconColor: screen.voicePanelShown ? Theme.primary : Theme.textOnSurface
                onActivated: screen.voicePanelShown = !screen.voicePanelShown
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.outlineVariant
            opacity: 0.6
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Spinner {
                    objectName: "historyLoading"
                    anchors.centerIn: parent
                    running: ChatViewModel.isHistoryLoading
                    visible: running
                }

                ListView {
                    id: chatList
                    objectName: "chatList"
                    anchors.fill: parent
                    visible: !ChatViewModel.isHistoryLoading
                    model: ChatViewModel.messages
                    clip: true
                    topMargin: Theme.spacingL
                    bottomMargin: Theme.spacingS
                    cacheBuffer: 800
                    boundsBehavior: Flickable.StopAtBounds
                    // Follows the newest message until the user scrolls away from it.
                    property bool stickToEnd: true
                    readonly property real bubbleWidth: Math.min(width * 0.75, 760)

                    // True while keepEnd moves the list, so that its own moves do not count as the user's.
                    property bool positioning: false

                    function keepEnd() {
                        if (!stickToEnd)
                            return
                        positioning = true
                        positionViewAtEnd()
                        // positionViewAtEnd leaves the bottom margin out: the newest bubble would touch the
                        // composer, and the list would not count as at its end.
                        const end = originY + contentHeight + bottomMargin - height
                        if (end > contentY)
                            contentY = end
                        positioning = false
                    }
                    // At once, within the same layout pass: the frame that shows the new text already shows it
                    // at the bottom, instead of a second frame after a later turn of the event loop. Not while
                    // the user moves the list: the heights it learns on the way are not news to follow.
                    onCountChanged: if (!moving) keepEnd()
                    onContentHeightChanged: if (!moving) keepEnd()
                    onHeightChanged: keepEnd()
                    onMovementEnded: stickToEnd = atYEnd
                    // Within half a view of the oldest message shown, the page before it is asked for, so that
                    // it is there by the time the reader gets to the top. Its rows go in above the ones in view,
                    // which stay where they are on screen.
                    readonly property bool nearTop: contentY - originY < height / 2
                    function loadOlderAtTop() {
                        if (nearTop && count > 0 && ChatViewModel.hasOlderMessages
                                && !ChatViewModel.isLoadingOlderMessages)
                            ChatViewModel.loadOlderMessages()
                    }
                    onNearTopChanged: loadOlderAtTop()
                    onContentYChanged: if (moving && !positioning && !atYEnd) stickToEnd = false
                    // The row at the top of the view and how far below the view's top it stood, while older
                    // rows go in above it: the view would otherwise show them and push the reader's place down.
                    property int placeRow: -1
                    property real placeOffset: 0
                    Connections {
                        target: ChatViewModel.messages
                        function onModelReset() {
                            chatList.stickToEnd = true
                            chatList.keepEnd()
                        }
                        function onRowsAboutToBeInserted(parent, first, last) {
                            chatList.placeRow = -1
                            if (first !== 0 || chatList.count === 0 || chatList.stickToEnd)
                                return
                            const row = Math.max(0, chatList.indexAt(chatList.width / 2, chatList.contentY + 1))
                            const item = chatList.itemAtIndex(row)
                            if (!item)
                                return
                            chatList.placeRow = row
                            chatList.placeOffset = item.y - chatList.contentY
                        }
                        function onRowsInserted(parent, first, last) {
                            if (chatList.placeRow < 0)
                                return
                            const row = chatList.placeRow + last - first + 1
                            chatList.placeRow = -1
                            chatList.positionViewAtIndex(row, ListView.Beginning)
                            const item = chatList.itemAtIndex(row)
                            if (item)
                                chatList.contentY = item.y - chatList.placeOffset
                        }
                    }
                    // A page that ended while the list still stands at its top (or does not fill the view) is
                    // followed by the next, once the view has laid out the rows it brought.
                    Connections {
                        target: ChatViewModel
                        function onChanged() { Qt.callLater(chatList.loadOlderAtTop) }
                    }
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AsNeeded
                        onPressedChanged: if (!pressed) chatList.stickToEnd = chatList.atYEnd
                    }

                    delegate: ChatMessageDelegate {
                        maxBubbleWidth: chatList.bubbleWidth
                        onLongPressed: (message, x, y) => messageMenu.openFor(message, x, y)
                        onOpenMediaRequested: (source) => screen.openMedia(source)
                        onOpenLinkRequested: (url) => MediaOpener.openLink(url)
                        onCopyRequested: (text) => ChatViewModel.copyMessage(text)
                    }

                    add: Transition {
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.OutCubic }
                        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 250; easing.type: Easing.OutCubic }
                    }
                    remove: Transition {
                        NumberAnimation { property: "opacity"; to: 0; duration: 250; easing.type: Easing.OutCubic }
                        NumberAnimation { property: "scale"; to: 0.94; duration: 250; easing.type: Easing.OutCubic }
                    }
                    displaced: Transition {
                        NumberAnimation { properties: "x,y"; duration: 250; easing.type: Easing.OutCubic }
                        NumberAnimation { property: "opacity"; to: 1; duration: 250 }
                        NumberAnimation { property: "scale"; to: 1; duration: 250 }
                    }
                }

                Spinner {
                    objectName: "olderLoading"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    width: 32
                    height: 32
                    running: ChatViewModel.isLoadingOlderMessages
                    visible: running
                }

                // Back to the newest message once the user has scrolled away from it.
                RoundButton {
                    objectName: "jumpToNewest"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.spacingM
                    width: 40
                    height: 40
                    padding: 0
                    topInset: 0
                    bottomInset: 0
                    leftInset: 0
                    rightInset: 0
                    visible: chatList.visible && chatList.count > 0 && !chatList.stickToEnd
                    background: Rectangle {
                        radius: 20
                        color: parent.hovered ? Theme.secondaryContainer : Theme.surfaceContainerHigh
                        border.color: Theme.outlineVariant
                    }
                    Accessible.name: qsTr("回到最新消息")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("回到最新消息")
                    onClicked: {
                        chatList.cancelFlick()
                        chatList.stickToEnd = true
                        chatList.keepEnd()
                    }
                    PathIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        svgPath: Icons.arrowDown
                        stroked: true
                        color: Theme.textOnSurface
                    }
                }

                Label {
                    objectName: "chatEmpty"
                    anchors.centerIn: parent
                    visible: !ChatViewModel.isHistoryLoading && chatList.count === 0
                    text: qsTr("没有数据呢～")
                    color: Theme.outline
                    font.pixelSize: Theme.fontBody + 1
                }
            }

            QuestionCard {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingL
                Layout.rightMargin: Theme.spacingL
                Layout.bottomMargin: visible ? Theme.spacingS : 0
                sessionKey: SessionViewModel.sessionKey
            }

            CustomComposer {
                id: composer
                Layout.fillWidth: true
                running: ChatViewModel.running
                onSendRequested: (text) => ChatViewModel.sendMessage(text)
                onAttachmentRequested: attachmentSheet.open()
                onStopRequested: ChatViewModel.abortRun()

                ComposerActionBar {
                    ComposerActionButton {
                        objectName: "clearButton"
                        text: "Clear"
                        iconPath: Icons.sweep
                        onClicked: ChatViewModel.resetConversation()
                    }
                    ComposerActionButton {
                        id: modelButton
                        objectName: "modelButton"
                        visible: ChatViewModel.connected
                        text: ChatViewModel.model !== "" ? ChatViewModel.model : qsTr("模型")
                        iconPath: Icons.model
                        tint: Theme.primary
                        onClicked: screen.showModelOptions()
                    }
                }
            }
        }

        Loader {
            objectName: "voicePanel"
            Layout.preferredWidth: 400
            Layout.fillHeight: true
            active: screen.voicePanelShown
            visible: active
            Component.onCompleted: setSource("qrc:/qt/qml/KelvarDesk/" + Router.pageFor("/voice") + ".qml",
                                             { "routeIndex": screen.routeIndex })
            onLoaded: if (item.hasOwnProperty("location")) item.location = "/voice"
        }
    }

    OptionMenu {
        id: modelMenu
        objectName: "modelMenu"
        onPicked: (entry) => screen.showThinkingOptionsFor(entry.id)
    }
    OptionMenu {
        id: thinkingMenu
        objectName: "thinkingMenu"
        property string modelId
        onPicked: (entry) => {
            thinkingMenu.close()
            modelMenu.close()
            ChatViewModel.updateSessionConfig(thinkingMenu.modelId, entry.value)
        }
    }

    Menu {
        id: messageMenu
        objectName: "messageMenu"
        property string text
        function openFor(message, x, y) {
            // Only text bubbles have anything to offer.
            if (message.kind !== "text")
                return
            messageMenu.text = message.messageText
            messageMenu.popup(message, x, y)
        }
        MenuItem {
            objectName: "messageMenuCopy"
            text: qsTr("复制")
            onTriggered: ChatViewModel.copyMessage(messageMenu.text)
        }
        MenuItem {
            objectName: "messageMenuSpeak"
            text: qsTr("朗读")
            onTriggered: ChatViewModel.readAloud(messageMenu.text)
        }
    }

    // The attachment choice, rising from the bottom.
    Drawer {
        id: attachmentSheet
        objectName: "attachmentSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: sheetColumn.implicitHeight + 24
        interactive: opened
        background: Rectangle {
            color: Theme.surfaceContainer
            radius: Theme.radiusXl
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }
        }
        ColumnLayout {
            id: sheetColumn
            anchors.fill: parent
            anchors.topMargin: Theme.spacingM
            anchors.bottomMargin: Theme.spacingM
            spacing: 0
            ItemDelegate {
                objectName: "attachImage"
                Layout.fillWidth: true
                text: "Image"
                onClicked: {
                    attachmentSheet.close()
                    imageChooser.open()
                }
            }
            ItemDelegate {
                objectName: "attachFile"
                Layout.fillWidth: true
                text: "File"
                onClicked: {
                    attachmentSheet.close()
                    fileChooser.open()
                }
            }
        }
    }

    FileDialog {
        id: imageChooser
        objectName: "imageChooser"
        title: qsTr("选择图片")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif)")]
        onAccepted: ChatViewModel.sendImage(selectedFile)
    }
    FileDialog {
        id: fileChooser
        objectName: "fileChooser"
        title: qsTr("选择文件")
        fileMode: FileDialog.OpenFiles
        onAccepted: if (selectedFiles.length > 0) ChatViewModel.sendFile(selectedFiles[0])
    }

    // Why a link or a file could not be opened, at the bottom of the screen for a moment.
    Rectangle {
        id: openFailure
        objectName: "openFailure"
        function show(text) {
            failureText.text = text
            openFailure.visible = true
            hideTimer.restart()
        }
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        width: Math.min(parent.width - 32, failureText.implicitWidth + 32)
        height: failureText.implicitHeight + 20
        radius: Theme.radiusM
        color: Theme.floatingNeutral
        Label {
            id: failureText
            objectName: "openFailureText"
            textFormat: Text.PlainText
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.Wrap
            color: "white"
        }
        Timer { id: hideTimer; interval: 4000; onTriggered: openFailure.visible = false }
    }
}
