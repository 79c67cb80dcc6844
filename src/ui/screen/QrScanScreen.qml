import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtMultimedia
import KelvarDesk
import KelvarDesk.Services

// Pairs this client with a gateway from a pairing setup code: read by the camera, from a picture file or from
// the clipboard. Without a camera the screen says so and offers the other two ways.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/qr_scan"

    QrScanViewModel {
        id: scanner
        objectName: "qrScanViewModel"
        viewModel: ServerViewModel
        router: Router
        notices: Notices
        Component.onCompleted: {
            setVideoSink(video.videoSink)
            startScanning()
        }
    }

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: qsTr("扫描配对码") }

    FileDialog {
        id: imageChooser
        title: qsTr("从图片识别")
        nameFilters: [qsTr("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")]
        onAccepted: scanner.scanImageFile(selectedFile)
    }

    Rectangle {
        id: viewfinder
        anchors.fill: parent
        anchors.bottomMargin: actions.height + 2 * Theme.spacingL
        color: Theme.shadow

        VideoOutput {
            id: video
            objectName: "cameraView"
            anchors.fill: parent
            visible: scanner.cameraAvailable && !scanner.codeExpired
            fillMode: VideoOutput.PreserveAspectCrop
        }
        Rectangle {
            objectName: "scanFrame"
            anchors.centerIn: parent
            width: 220
            height: 220
            visible: scanner.cameraAvailable && !scanner.codeExpired
            color: "transparent"
            radius: Theme.radiusM
            border.width: 3
            border.color: Theme.primary
        }
        Spinner {
            anchors.centerIn: parent
            visible: scanner.handling
            running: visible
        }
        ColumnLayout {
            objectName: "noCamera"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.spacingXl, 420)
            visible: !scanner.cameraAvailable && !scanner.handling && !scanner.codeExpired
            spacing: Theme.spacingM
            PathIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                svgPath: Icons.qrCode
                stroked: true
                color: Theme.outline
            }
            Label {
                objectName: "noCameraTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("未检测到摄像头")
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                color: Theme.textOnSurface
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("可以从图片识别配对码，或复制配对码（图片或文字）后从剪贴板粘贴。")
                wrapMode: Text.Wrap
                color: Theme.textOnSurfaceVariant
            }
        }
        EmptyView {
            objectName: "expiredView"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * Theme.spacingXl, 420)
            visible: scanner.codeExpired && !scanner.handling
            iconPath: Icons.qrCode
            iconColor: Theme.warning
            title: qsTr("配对码已过期")
            text: qsTr("请在网关上重新生成后再扫描。")
            actionText: qsTr("重新扫描")
            onAction: scanner.scanAgain()
        }
    }

    RowLayout {
        id: actions
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingL
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 2 * Theme.spacingXl, 480)
        spacing: Theme.spacingM

        PillButton {
            objectName: "imageButton"
            Layout.fillWidth: true
            text: qsTr("从图片识别")
            enabled: !scanner.handling
            Accessible.onPressAction: imageChooser.open()
            onClicked: imageChooser.open()
        }
        PillButton {
            objectName: "clipboardButton"
            Layout.fillWidth: true
            text: qsTr("从剪贴板粘贴")
            outlined: true
            enabled: !scanner.handling
            Accessible.onPressAction: scanner.scanClipboard()
            onClicked: scanner.scanClipboard()
        }
    }
}
