import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The gateway's skills: filter them by status, switch them on and off, open one for its details, pull the list
// down to reload it, and go to the ClawHub search.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/skill"

    readonly property var filters: [
        { "label": qsTr("全部"), "status": "" },
        { "label": qsTr("就绪"), "status": "ready" },
        { "label": qsTr("关闭"), "status": "disabled" }
    ]
    property int filterIndex: 0
    property bool reloading: false

    function setEnabled(key, value) {
        if (SkillViewModel.isLoading)
            return
        SkillViewModel.update(key, value)
    }
    function reload() {
        page.reloading = true
        SkillViewModel.load()
    }
    function openDetails(key) {
        detailSheet.skillKey = key
        detailSheet.open()
    }

    Binding {
        target: SkillViewModel
        property: "statusFilter"
        value: page.filters[page.filterIndex].status
    }

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: SkillViewModel.load() }

    Connections {
        target: SkillViewModel
        function onUpdated(key, name, value, ok) {
            if (ok)
                Notices.showSuccess((value ? qsTr("%1 已启用") : qsTr("%1 已关闭")).arg(name))
            else
                Notices.showError(SkillViewModel.error || qsTr("%1 状态切换失败").arg(name))
        }
        function onLoaded(ok) {
            if (!page.reloading)
                return
            page.reloading = false
            if (SkillViewModel.error !== "")
                Notices.showError(SkillViewModel.error)
        }
    }

    header: ToolBar {
        Material.background: Theme.background
        Material.elevation: 0
        height: 56

        IconToolButton {
            objectName: "sidebarButton"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("打开侧边栏")
            iconPath: Icons.menu
            onActivated: IndexController.switchSideBarVisible()
        }
        Label {
            objectName: "titleText"
            anchors.centerIn: parent
            text: qsTr("技能管理")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
        IconToolButton {
            objectName: "searchClawHubButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("搜索 ClawHub")
            iconPath: Icons.search
            onActivated: Router.push("/skill_search")
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            objectName: "skillFilters"
            Layout.leftMargin: Theme.spacingL
            Layout.topMargin: Theme.spacingXs
            Layout.bottomMargin: Theme.spacingS
            spacing: Theme.spacingS
            Repeater {
                model: page.filters
                delegate: AbstractButton {
                    id: pill
                    required property var modelData
                    required property int index
                    readonly property bool selected: page.filterIndex === index
                    objectName: "skillFilter:" + index
                    text: modelData.label
                    checkable: true
                    checked: selected
                    padding: Theme.spacingS
                    leftPadding: Theme.spacingL
                    rightPadding: Theme.spacingL
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    Accessible.onPressAction: page.filterIndex = index
                    onClicked: page.filterIndex = index
                    background: Rectangle {
                        radius: height / 2
                        color: pill.selected ? Theme.primaryContainer : Theme.surfaceContainer
                        border.color: pill.selected ? Theme.primary : Theme.outlineVariant
                        border.width: 1
                    }
                    contentItem: Label {
                        text: pill.text
                        horizontalAlignment: Text.AlignHCenter
                        color: pill.selected ? Theme.textOnPrimaryContainer : Theme.textOnSurfaceVariant
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Spinner {
                objectName: "skillLoading"
                anchors.centerIn: parent
                visible: SkillViewModel.skills.count === 0 && SkillViewModel.isLoading
                running: visible
            }

            EmptyView {
                objectName: "skillEmpty"
                anchors.centerIn: parent
                visible: list.count === 0 && !(SkillViewModel.skills.count === 0 && SkillViewModel.isLoading)
                iconPath: Icons.filter
                title: qsTr("该分类下暂无技能")
                text: qsTr("「%1」分类下没有匹配的条目，换个筛选看看。").arg(page.filters[page.filterIndex].label)
            }

            ListView {
                id: list
                objectName: "skillList"
                anchors.fill: parent
                clip: true
                model: SkillViewModel.shownSkills
                ScrollBar.vertical: ScrollBar {}
                // Pulled down past its top by this much and let go: reload. An empty list can be pulled too.
                readonly property real pullDistance: 64
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < originY - pullDistance) page.reload()

                header: Item {
                    width: list.width
                    height: 0
                    Label {
                        objectName: "skillPullHint"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: -height - Theme.spacingS
                        visible: list.contentY < list.originY
                        text: list.contentY < list.originY - list.pullDistance ? qsTr("松开刷新") : qsTr("下拉刷新")
                        color: Theme.outline
                        font.pixelSize: Theme.fontSmall
                    }
                }

                delegate: Column {
                    id: row
                    required property var model
                    required property string key
                    required property bool shownEnabled
                    required property string status
                    required property string statusLabel
                    required property int index
                    width: list.width
                    SkillTile {
                        objectName: "skillTile:" + row.key
                        width: parent.width
                        skill: row.model
                        shownEnabled: row.shownEnabled
                        status: row.status
                        statusLabel: row.statusLabel
                        switchable: !SkillViewModel.isLoading
                        onOpened: page.openDetails(row.key)
                        onSwitched: (value) => page.setEnabled(row.key, value)
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        visible: row.index < list.count - 1
                        color: Theme.outlineVariant
                    }
                }
            }
        }
    }

    SkillDetailSheet {
        id: detailSheet
        objectName: "skillDetailSheet"
        skills: SkillViewModel.skills
        switchable: !SkillViewModel.isLoading
        onSwitched: (key, value) => page.setEnabled(key, value)
    }
}
