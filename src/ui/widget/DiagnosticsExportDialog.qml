import QtQuick
import QtQuick.Dialogs
import KelvarDesk.Services

// Asks where to save the diagnostics archive, proposing a new name in the documents folder, and writes it there.
FileDialog {
    objectName: "diagnosticsExportDialog"
    title: qsTr("导出诊断信息")
    fileMode: FileDialog.SaveFile
    defaultSuffix: "zip"
    nameFilters: [qsTr("ZIP 压缩包 (*.zip)")]

    function openWithNewName() {
        currentFile = DiagnosticsViewModel.suggestedArchive()
        open()
    }

    onAccepted: DiagnosticsViewModel.exportArchive(selectedFile)
}
