import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// ClawHub through the gateway: search, see each hit's install state, review a hit's details in a dialog and
// install it from there. Hits and notices live in the repository, so they are still here when the page opens
// again.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/skill_search"

    readonly property var hits: SkillViewModel.hitTiles
    readonly property bool available: SkillViewModel.clawHubSkillsAvailable
    readonly property bool searching: SkillViewModel.clawHubSearching

    function search() {
        queryField.focus = false
        SkillViewModel.searchClawHubSkills(queryField.text)
    }
    function review(index) {
        SkillViewModel.reviewClawHubSkillInstall(index)
    }

    background: Rectangle { color: Theme.background }

    Connections {
        target: SkillViewModel
        function onReviewed(ok) {
            if (!ok && SkillViewModel.clawHubError !== "")
                Notices.showError(SkillViewModel.clawHubError)
        }
        function onReviewReady() {
            Qt.callLater(() => reviewDialog.show(SkillViewModel.review))
        }
        function onInstalled(ok) {
            if (ok && SkillViewModel.clawHubMessage !== "")
                Notices.showSuccess(SkillViewModel.clawHubMessage)
            else if (!ok && SkillViewModel.clawHubError !== "")
                Notices.showError(SkillViewModel.clawHubError)
        }
    }

    header: BackTitleBar { title: qsTr("在 ClawHub 上查找") }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        spacing: Theme.spacingM

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: panel.implicitHeight + 2 * Theme.spacingL
            radius: Theme.radiusL
            color: Theme.surfaceContainer
            border.color: Theme.outlineVariant

            ColumnLayout {
                id: panel
                anchors.fill: parent
                anchors.margins: Theme.spacingL
                spacing: Theme.spacingM
                Label {
                    Layout.fillWidth: true
                    text: qsTr("搜索注册表元数据。Gateway 会在下载前再次验证信任状态。")
                    wrapMode: Text.Wrap
                    color: Theme.textOnSurfaceVariant
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    TextField {
                        id: queryField
                        objectName: "clawHubQuery"
                        Layout.fillWidth: true
                        placeholderText: qsTr("搜索 ClawHub")
                        enabled: page.available
                        inputMethodHints: Qt.ImhNoPredictiveText
                        Accessible.name: placeholderText
                        onAccepted: page.search()
                    }
                    RoundButton {
                        id: searchButton
                        objectName: "clawHubSearchButton"
                        enabled: page.available && !page.searching
                        Material.background: Theme.primaryContainer
                        Accessible.role: Accessible.Button
                        Accessible.name: page.searching ? qsTr("正在搜索") : qsTr("搜索")
                        Accessible.onPressAction: if (searchButton.enabled) page.search()
                        onClicked: page.search()
                        contentItem: Item {
                            implicitWidth: 24
                            implicitHeight: 24
                            Spinner {
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                visible: page.searching
                                running: visible
                            }
                            PathIcon {
                                anchors.centerIn: parent
                                width: 22
                                height: 22
                                visible: !page.searching
                                svgPath: Icons.search
                                stroked: true
                                color: Theme.textOnPrimaryContainer
                            }
                        }
                    }
                }
            }
        }

        Label {
            objectName: "clawHubUnsupported"
            Layout.fillWidth: true
            visible: !page.available
            text: qsTr("当前网关不支持 ClawHub 搜索与安装，请升级 Gateway 后重试。")
            wrapMode: Text.Wrap
            color: Theme.attention
        }

        Rectangle {
            id: notice
            objectName: "clawHubNotice"
            readonly property bool isError: SkillViewModel.clawHubError !== ""
            readonly property color tone: isError ? Theme.danger : Theme.outline
            Layout.fillWidth: true
            visible: isError || SkillViewModel.clawHubMessage !== ""
            implicitHeight: noticeRow.implicitHeight + 2 * Theme.spacingM
            radius: Theme.radiusM
            color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
            border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                spacing: Theme.spacingS
                PathIcon {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: notice.isError ? Icons.errorOutline : Icons.info
                    stroked: true
                    color: notice.tone
                }
                Label {
                    objectName: "clawHubNoticeText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: notice.isError ? SkillViewModel.clawHubError : SkillViewModel.clawHubMessage
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: notice.isError ? Theme.danger : Theme.textOnSurfaceVariant
                }
            }
        }

        Spinner {
            objectName: "clawHubSearching"
            Layout.alignment: Qt.AlignHCenter
            visible: page.searching && page.hits.length === 0
            running: visible
        }

        Label {
            objectName: "clawHubHint"
            Layout.fillWidth: true
            visible: page.hits.length === 0 && !page.searching && !notice.visible
            text: qsTr("输入关键词后点右侧放大镜，搜索 ClawHub 上可安装的技能。")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.outline
        }

        ListView {
            id: list
            objectName: "clawHubResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.hits.length > 0
            clip: true
            model: page.hits
            ScrollBar.vertical: ScrollBar {}
            delegate: Column {
                id: row
                required property var modelData
                required property int index
                width: list.width
                ClawHubHitTile {
                    objectName: "clawHubHit:" + row.index
                    width: parent.width
                    hit: row.modelData
                    onChosen: page.review(row.index)
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    visible: row.index < list.count - 1
                    color: Theme.outlineVariant
                }
            }
        }

        Item {
            Layout.fillHeight: true
            visible: !list.visible
        }
    }

    ClawHubReviewDialog {
        id: reviewDialog
        objectName: "clawHubReviewDialog"
        onAnswered: (answer) => {
            if (answer === true)
                SkillViewModel.installClawHubSkill(reviewDialog.review.reference, reviewDialog.review.version)
            else
                SkillViewModel.dismissClawHubSkillInstallReview()
        }
    }
}
