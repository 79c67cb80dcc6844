import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// After a run that did not end cleanly, offers once to export the diagnostics archive, so the user can send what
// happened. Either answer closes the offer for this run.
AppDialog {
    id: dialog
    objectName: "crashReportOffer"

    visible: DiagnosticsViewModel.crashOfferPending
    closePolicy: Popup.CloseOnEscape
    width: Math.min(480, parent ? parent.width - 2 * Theme.spacingXl : 480)
    title: qsTr("KelvarDesk 上次没有正常退出")
    onClosed: DiagnosticsViewModel.dismissCrashOffer()

    component Answer: Button {
        signal chosen()
        flat: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: chosen()
        onClicked: chosen()
    }

    DiagnosticsExportDialog {
        id: exportDialog
    }

    Label {
        objectName: "crashReportText"
        width: dialog.availableWidth
        wrapMode: Text.Wrap
        color: Theme.textOnSurface
        text: qsTr("可以导出一份诊断信息（日志、版本和系统信息，不含令牌和密码），发给开发者帮助查明原因。")
    }

    footer: RowLayout {
        spacing: Theme.spacingS
        Item { Layout.fillWidth: true }
        Answer {
            objectName: "crashReportLater"
            text: qsTr("暂不导出")
            onChosen: dialog.close()
        }
        Answer {
            objectName: "crashReportExport"
            Layout.rightMargin: Theme.spacingM
            text: qsTr("导出诊断信息")
            Material.foreground: Theme.primary
            onChosen: {
                dialog.close()
                exportDialog.openWithNewName()
            }
        }
    }
}
