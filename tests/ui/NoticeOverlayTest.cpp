/*
 * Checks the snack bar, toast and progress overlay that the window draws from the shared Notices
 * view model. The fixture finds the snack bar once; helpers read its text, icon name and icon
 * colour, and entered() polls its progress property until the entry animation reaches 1. Tests
 * call Notices directly and shorten lifetimes with setLifeMs or setToastLifeMs. They then follow
 * the items' visibility, geometry and colours, and one test checks that the progress overlay
 * swallows clicks while the snack bar drawn above it stays usable.
 */
#include "app/Providers.h"
#include "support/AppWindowTest.h"
#include "ui/view_model/Notices.h"
#include "ui/view_model/Router.h"

#include <QColor>
#include <QTest>

namespace {

class NoticeOverlayTest : public AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        bar = driver->find("snackBar");
        ASSERT_NE(bar, nullptr);
    }

    Notices& notices() { return app.providers().notices(); }
    QString shownText() const { return driver->find("snackBarText", bar)->property("text").toString(); }
    QColor iconColour() const { return driver->find("snackBarIcon", bar)->property("color").value<QColor>(); }
    QString iconName() const { return driver->find("snackBarIcon", bar)->property("name").toString(); }
    bool entered() const {
        // A progress of exactly 1.0 marks a finished entry; the wait uses qWaitFor's default
        // timeout.
        return QTest::qWaitFor([&] { return bar->property("progress").toReal() == 1.0; });
    }

    QQuickItem* bar = nullptr;
};

TEST_F(NoticeOverlayTest, OnlyTheLaterOfTwoQuickNoticesShowsAndItLeavesAfterItsLife) {
    // A life of 700 ms lets the leave be awaited within qWaitFor's default timeout.
    notices().setLifeMs(700);
    EXPECT_FALSE(bar->isVisible());

    notices().showError("保存失败：网络错误");
    // The second notice replaces the first before any frame is drawn, so the error text is never
    // seen.
    notices().showSuccess("保存成功");
    // The entry starts 100 px above the resting place (36 + 14 from the top, no safe-area inset),
    // transparent.
    EXPECT_DOUBLE_EQ(bar->y(), 50 - 100);
    // Zero opacity at the start means the entry also fades in.
    EXPECT_DOUBLE_EQ(bar->opacity(), 0);

    ASSERT_TRUE(entered());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(shownText(), "保存成功");
    EXPECT_EQ(iconName(), "info");
    EXPECT_EQ(iconColour(), QColor("#00B42A"));
    // Margins of 8 px on each side, hence the width is the window's minus 16.
    EXPECT_DOUBLE_EQ(bar->x(), 8);
    EXPECT_DOUBLE_EQ(bar->y(), 50);
    EXPECT_DOUBLE_EQ(bar->width(), window()->width() - 16);
    EXPECT_GE(bar->height(), 44);
    EXPECT_DOUBLE_EQ(bar->opacity(), 1);

    // Once its 700 ms life ends, the bar hides and Notices reports nothing shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }));
    EXPECT_FALSE(notices().shown());
}

TEST_F(NoticeOverlayTest, CloseMarkRemovesTheNoticeAndTheNextOneShowsNormally) {
    notices().showWarning("网关地址不能为空");
    ASSERT_TRUE(entered());
    EXPECT_EQ(iconName(), "warning");
    EXPECT_EQ(iconColour(), QColor("#FF7D00"));

    // The close mark ends the notice before its life runs out.
    ASSERT_TRUE(driver->click(driver->find("snackBarClose", bar)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices().shown(); }));
    EXPECT_FALSE(bar->isVisible());
    // progress goes back to 0, so the next notice enters from its starting point.
    EXPECT_DOUBLE_EQ(bar->property("progress").toReal(), 0);

    notices().showInfo("已复制配对码");
    ASSERT_TRUE(entered());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(shownText(), "已复制配对码");
    // Information uses the error glyph in navy.
    EXPECT_EQ(iconName(), "error");
    EXPECT_EQ(iconColour(), QColor("#032E75"));
    EXPECT_DOUBLE_EQ(bar->y(), 50);
}

TEST_F(NoticeOverlayTest, AHugeNoticeStaysAFewLinesHighAndKeepsItsWholeText) {
    // Twenty lines plus 500000 characters, far more than the bar can show.
    const QString copied = QStringLiteral("Copied: ") + QString("第一行\n").repeated(20) + QString(500'000, u'x');
    notices().showInfo(copied);
    ASSERT_TRUE(entered());
    // The text property keeps the whole string; only the bar's height is capped.
    EXPECT_EQ(shownText(), copied);
    // Four lines of 14 px text and the margins; never the window's height.
    EXPECT_LT(bar->height(), 120);
    EXPECT_LT(bar->y() + bar->height(), window()->height() / 2);
}

TEST_F(NoticeOverlayTest, ToastShowsItsTextForAMoment) {
    // A 300 ms toast life lets both the appearance and the disappearance be awaited.
    notices().setToastLifeMs(300);
    QQuickItem* toast = driver->find("toast");
    ASSERT_NE(toast, nullptr);
    notices().showToast("取消发送");
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast->isVisible(); }));
    EXPECT_EQ(driver->find("toastText", toast)->property("text").toString(), "取消发送");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }));
}

TEST_F(NoticeOverlayTest, ProgressOverlayBlocksTheScreenUntilHidden) {
    Router& router = app.providers().router();
    // The launch page's continue button, which the overlay must block.
    QQuickItem* continueButton = driver->waitFor("launchContinue");
    ASSERT_NE(continueButton, nullptr);

    notices().showProgress("正在安装 OpenClaw…");
    QQuickItem* overlay = driver->waitFor("progressOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(driver->find("progressText", overlay)->property("text").toString(), "正在安装 OpenClaw…");
    // The click lands on the overlay, so the route stays at /launch.
    ASSERT_TRUE(driver->click(continueButton));
    EXPECT_EQ(router.location(), "/launch");

    // A notice raised while busy is drawn above the indicator and can still be closed.
    notices().showError("安装失败");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("progress").toReal() == 1.0; }));
    ASSERT_TRUE(driver->click(driver->find("snackBarClose", bar)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices().shown(); }));

    notices().hideProgress();
    // hideProgress hides the overlay at once, with no wait in between.
    EXPECT_FALSE(overlay->isVisible());
    ASSERT_TRUE(driver->click(continueButton));
    // With the overlay gone, the same click reaches the button and navigates.
    EXPECT_EQ(router.location(), "/conn_gateway");
}

} // namespace
