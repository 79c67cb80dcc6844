import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import KelvarDesk
import KelvarDesk.Services

// What this program is: its version and build, the gateway protocol it speaks and the connected gateway's
// version, the project page, and the licences of the third-party software it ships or links.
Page {
    id: page
    required property int routeIndex
    objectName: "page:/about"

    readonly property var vm: AboutViewModel

    background: Rectangle { color: Theme.background }
    header: BackTitleBar { title: qsTr("关于") }

    // A fact about the build: its name on the left, its value (selectable, to copy into a report) on the right.
    component FactRow: SettingRow {
        id: fact
        property string value
        property string valueName
        TextEdit {
            objectName: fact.valueName
            text: fact.value
            readOnly: true
            selectByMouse: true
            color: Theme.textOnSurfaceVariant
            font.pixelSize: Theme.fontBody
            Accessible.role: Accessible.StaticText
            Accessible.name: fact.title + " " + fact.value
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            x: (scroll.availableWidth - width) / 2
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingL, 720)
            spacing: Theme.spacingL

            Item { Layout.preferredHeight: Theme.spacingXs }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacingS
                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 72
                    source: "qrc:/assets/images/icon.jpg"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Label {
                    objectName: "appName"
                    Layout.alignment: Qt.AlignHCenter
                    text: "KelvarDesk"
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Medium
                    color: Theme.textOnSurface
                }
            }

            SettingCard {
                objectName: "buildCard"
                FactRow {
                    title: qsTr("版本")
                    value: page.vm.version
                    valueName: "versionText"
                }
                FactRow {
                    title: qsTr("构建提交")
                    value: page.vm.commit
                    valueName: "commitText"
                }
                FactRow {
                    title: qsTr("网关协议版本")
                    value: page.vm.protocolVersion
                    valueName: "protocolText"
                }
                FactRow {
                    title: qsTr("网关版本")
                    value: page.vm.gatewayVersion !== "" ? page.vm.gatewayVersion : qsTr("未连接")
                    valueName: "gatewayVersionText"
                }
                LinkRow {
                    objectName: "homepageRow"
                    text: qsTr("项目主页") + "  " + page.vm.homepage
                    onActivated: page.vm.openHomepage()
                }
            }

            Label {
                Layout.leftMargin: Theme.spacingS
                text: qsTr("第三方软件许可")
                font.pixelSize: Theme.fontSmall
                color: Theme.textOnSurfaceVariant
            }
            SettingCard {
                objectName: "licenceCard"
                Repeater {
                    model: page.vm.licences
                    LinkRow {
                        required property var modelData
                        required property int index
                        objectName: "licenceRow:" + index
                        text: modelData.name + " · " + modelData.licence
                        onActivated: licenceDialog.show(modelData.name, modelData.file)
                    }
                }
            }

            Item { Layout.preferredHeight: Theme.spacingL }
        }
    }

    AppDialog {
        id: licenceDialog
        objectName: "licenceDialog"
        width: Math.min(page.width - 2 * Theme.spacingL, 760)
        height: page.height - 2 * Theme.spacingL
        standardButtons: Dialog.Close

        function show(name, file) {
            title = name
            licenceText.text = page.vm.licenceText(file)
            licenceText.cursorPosition = 0
            open()
        }

        ScrollView {
            anchors.fill: parent
            TextArea {
                id: licenceText
                objectName: "licenceText"
                readOnly: true
                wrapMode: TextEdit.Wrap
                font.family: "monospace"
                font.pixelSize: Theme.fontSmall
                color: Theme.textOnSurface
                background: null
            }
        }
    }
}
