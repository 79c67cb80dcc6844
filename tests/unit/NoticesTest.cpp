#include "ui/view_model/Notices.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The notice's life is real time here, shortened; waits are generous so that a busy machine cannot reorder
// them.
TEST(NoticesTest, ANewerNoticeReplacesTheShownOneAndKeepsItsOwnLife) {
    Notices notices;
    notices.setLifeMs(1500);

    notices.showError("第一条");
    const int first = notices.serial();
    QTest::qWait(900);
    notices.showSuccess("第二条");
    EXPECT_EQ(notices.kind(), Notices::Success);
    EXPECT_EQ(notices.text(), "第二条");
    EXPECT_GT(notices.serial(), first);

    // Past the first notice's end, the second is still there.
    QTest::qWait(900);
    EXPECT_TRUE(notices.shown());
    EXPECT_EQ(notices.text(), "第二条");

    QSignalSpy changed(&notices, &Notices::noticeChanged);
    EXPECT_TRUE(changed.wait(3000));
    EXPECT_FALSE(notices.shown());
}

TEST(NoticesTest, DismissRemovesOnlyTheNoticeItNames) {
    Notices notices;
    notices.showWarning("旧的");
    const int old = notices.serial();
    notices.showInfo("新的");

    // A close that started on the older notice ends after the newer one arrived.
    notices.dismiss(old);
    EXPECT_TRUE(notices.shown());
    EXPECT_EQ(notices.text(), "新的");

    notices.dismiss(notices.serial());
    EXPECT_FALSE(notices.shown());
}

TEST(NoticesTest, ToastExpiresAndProgressStaysUntilHidden) {
    Notices notices;
    notices.setToastLifeMs(100);
    QSignalSpy toast(&notices, &Notices::toastChanged);
    notices.showToast("取消发送");
    EXPECT_TRUE(notices.toastShown());
    EXPECT_EQ(notices.toastText(), "取消发送");
    EXPECT_TRUE(toast.wait(3000));
    EXPECT_EQ(toast.count(), 2);
    EXPECT_FALSE(notices.toastShown());

    QSignalSpy progress(&notices, &Notices::progressChanged);
    notices.showProgress("正在连接");
    EXPECT_TRUE(notices.progressShown());
    EXPECT_EQ(notices.progressText(), "正在连接");
    notices.hideProgress();
    notices.hideProgress();
    EXPECT_FALSE(notices.progressShown());
    EXPECT_EQ(progress.count(), 2);
}

} // namespace
