import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// The gateway's scheduled jobs: a card per job, run one now, open one in the editor with a tap, delete one from
// the menu of a long press (or a right click), add one with "+". Pulling the list down reloads it.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/cron"

    readonly property var jobs: CronViewModel.jobCards
    // The job a run or a delete was started for, so that its banner names it.
    property string pendingId
    property string pendingTitle
    // A reload the user asked for reports its failure in a banner.
    property bool reloading: false

    function openEditor(job) {
        Router.push("/cron_edit", job)
    }
    function runJob(job) {
        if (CronViewModel.isLoading)
            return
        page.pendingId = job.id
        page.pendingTitle = job.title
        CronViewModel.run(job.id)
    }
    function reload() {
        page.reloading = true
        CronViewModel.load()
    }

    background: Rectangle { color: Theme.background }

    AfterFirstFrame { onFired: CronViewModel.load() }

    Connections {
        target: CronViewModel
        function onLoaded(ok) {
            if (!page.reloading)
                return
            page.reloading = false
            if (CronViewModel.error !== "")
                Notices.showError(CronViewModel.error)
        }
        function onRan(id, ok) {
            if (id !== page.pendingId)
                return
            if (ok)
                Notices.showSuccess(qsTr("%1 已触发运行").arg(page.pendingTitle))
            else
                Notices.showError(CronViewModel.error || qsTr("运行失败"))
        }
        function onRemoved(id, ok) {
            if (id !== page.pendingId)
                return
            if (ok)
                Notices.showSuccess(qsTr("%1 已删除").arg(page.pendingTitle))
            else
                Notices.showError(CronViewModel.error || qsTr("删除失败"))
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
            text: qsTr("定时任务")
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Medium
            color: Theme.textOnSurface
        }
        IconToolButton {
            objectName: "addCronButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingXs
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("新建任务")
            iconPath: Icons.plus
            onActivated: page.openEditor(undefined)
        }
    }

    Spinner {
        objectName: "cronLoading"
        anchors.centerIn: parent
        visible: page.jobs.length === 0 && CronViewModel.isLoading
        running: visible
    }

    EmptyView {
        objectName: "cronError"
        anchors.centerIn: parent
        visible: page.jobs.length === 0 && !CronViewModel.isLoading && CronViewModel.error !== ""
        iconPath: Icons.errorOutline
        iconColor: Theme.danger
        title: qsTr("任务列表加载失败")
        text: CronViewModel.error
        actionText: qsTr("重试")
        onAction: page.reload()
    }

    EmptyView {
        objectName: "cronEmpty"
        anchors.centerIn: parent
        visible: page.jobs.length === 0 && !CronViewModel.isLoading && CronViewModel.error === ""
        iconPath: Icons.schedule
        title: qsTr("暂无定时任务")
        text: qsTr("点击右上角「+」新建一个任务。")
    }

    ListView {
        id: list
        objectName: "cronList"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        visible: page.jobs.length > 0
        clip: true
        spacing: Theme.spacingM
        model: page.jobs
        ScrollBar.vertical: ScrollBar {}
        // Pulled down past its top by this much and let go: reload.
        readonly property real pullDistance: 64
        onDragEnded: if (contentY < originY - pullDistance) page.reload()

        header: Item {
            width: list.width
            height: Theme.spacingS
            Label {
                objectName: "cronPullHint"
                anchors.horizontalCenter: parent.horizontalCenter
                y: -height - Theme.spacingS
                visible: list.contentY < list.originY
                text: list.contentY < list.originY - list.pullDistance ? qsTr("松开刷新") : qsTr("下拉刷新")
                color: Theme.outline
                font.pixelSize: Theme.fontSmall
            }
        }
        footer: Item { width: list.width; height: Theme.spacingL }

        delegate: CronJobCard {
            id: jobCard
            required property var modelData
            required property int index
            objectName: "cronCard:" + index
            width: list.width
            job: modelData
            busy: CronViewModel.isLoading
            onOpened: page.openEditor(modelData.job)
            onRunRequested: page.runJob(modelData)
            onMenuRequested: (x, y) => deleteMenu.openFor(modelData, jobCard, x, y)
        }
    }

    Menu {
        id: deleteMenu
        objectName: "cronMenu"
        property var job: ({})
        function openFor(job, item, x, y) {
            deleteMenu.job = job
            deleteMenu.popup(item, x, y)
        }
        MenuItem {
            objectName: "cronMenuDelete"
            text: qsTr("删除")
            Accessible.role: Accessible.MenuItem
            Accessible.name: text
            Accessible.onPressAction: deleteDialog.openFor(deleteMenu.job)
            onTriggered: deleteDialog.openFor(deleteMenu.job)
            contentItem: RowLayout {
                spacing: Theme.spacingM
                PathIcon {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    svgPath: Icons.trash
                    stroked: true
                    color: Theme.danger
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("删除")
                    color: Theme.danger
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "cronDeleteDialog"
        property var job: ({})
        function openFor(job) {
            deleteDialog.job = job
            deleteDialog.open()
        }

        width: Math.min(360, parent ? parent.width - 48 : 360)
        title: qsTr("确认删除")

        Label {
            objectName: "cronDeleteText"
            width: parent.width
            textFormat: Text.PlainText
            text: qsTr("确认删除 %1 吗？").arg((deleteDialog.job.title ?? ""))
            wrapMode: Text.Wrap
            color: Theme.textOnSurfaceVariant
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cronDeleteCancel"
                text: qsTr("取消")
                flat: true
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "cronDeleteConfirm"
                text: qsTr("删除")
                flat: true
                Material.foreground: Theme.danger
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: {
            page.pendingId = deleteDialog.job.id
            page.pendingTitle = deleteDialog.job.title
            CronViewModel.remove(deleteDialog.job.id)
        }
    }
}
