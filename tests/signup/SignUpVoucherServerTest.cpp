// The voucher and its receipts on the local platform server: a seeded paid sign-up with two
// course lines, then two photos from the album stand-in uploaded and attached, one deleted, a
// remark saved, and all of it there again when the receipts are opened anew.
#include "signup/SignUpTestSupport.h"

#include "framework/ImageItemView.h"
#include "framework/URLImageView.h"
#include "framework/ZQObjectTextView.h"
#include "shell/ViewControllerManager.h"
#include "signup/SignUpNoteViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QImage>

namespace {

using namespace signuptest;

class SignUpVoucherServerTest : public SignUpPlatformFixture {
protected:
    void SetUp() override
    {
        SignUpPlatformFixture::SetUp();
        hostInTabBar();
        open(new ui::ViewController);
    }
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        SignUpPlatformFixture::TearDown();
    }
    SignUpSuccessViewController *voucherOf(const QString &id)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({
            {"signUpInfo", sys::Dictionary::create({{"signupPurchaseId", id}})},
            {"hasPay", true},
        });
        auto *voucher = qobject_cast<SignUpSuccessViewController *>(
            ViewControllerManager::makeScreen(SignUpSuccessViewController::kClassName, arguments));
        open(voucher);
        return voucher;
    }
};

TEST_F(SignUpVoucherServerTest, ASeededSignUpsVoucherAndReceiptsRoundTrip)
{
    // An unpaid one charges; a paid one with two lines shows them and its pay details.
    SignUpSuccessViewController *unpaid = voucherOf(QStringLiteral("SP700002"));
    ASSERT_TRUE(until([unpaid] { return unpaid->finishButton()->title() == u"收费"; }));
    EXPECT_FALSE(unpaid->chargingCompleted());
    nav->popViewController(false);
    settle();
    SignUpSuccessViewController *voucher = voucherOf(QStringLiteral("SP700007"));
    ASSERT_TRUE(until([voucher] { return voucher->tableView()->numberOfSections() == 3; }));
    EXPECT_EQ(voucher->totalMoneyLabel()->text(), QStringLiteral("课程总金额：￥3323.50"));
    EXPECT_EQ(voucher->payTypeLabel()->text(), QStringLiteral("支付方式：当面收款"));

    // 相关票据: none yet; two photos from the album.
    voucher->noteAction();
    settle();
    auto *note = qobject_cast<SignUpNoteViewController *>(top());
    ASSERT_TRUE(note);
    ASSERT_TRUE(until([note] { return !note->addPhotoButton()->isHidden(); }));
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    permissions->setStatus(vendor::PermissionKind::Photos, vendor::PermissionStatus::Authorized);
    vendor::testing::FakePhotoPicker *picker = vendor::testing::installFakePhotoPicker();
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(40, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    picker->setFixtures({red, blue});
    ASSERT_TRUE(ui::test::tap(note->addPhotoButton()));
    ui::test::advance(0);
    ASSERT_TRUE(tapButtonTitled(ui::ActionSheet::visibleSheets().value(0), QStringLiteral("相册")));
    ASSERT_TRUE(until([note] { return note->photoList()->count() == 2; }));
    EXPECT_EQ(note->storageIdsList().size(), 2);
    EXPECT_TRUE(until([note] { return !note->tileAt(1)->urlImageView()->image().isNull(); }));

    // The first goes.
    const QString kept = note->photoList()->at(1)["storageId"].toString();
    ASSERT_TRUE(ui::test::tap(note->tileAt(0)->deleteButton()));
    ui::test::advance(0);
    ASSERT_TRUE(tapButtonTitled(ui::AlertView::visibleAlerts().value(0), QStringLiteral("确定")));
    ASSERT_TRUE(until([note] { return note->photoList()->count() == 1; }));
    EXPECT_EQ(note->storageIdsList(), QStringList{kept});

    // A remark, saved with 保存: back on the voucher, which asks again.
    note->remarkTextView()->setText(QStringLiteral("收据一张，已核对"));
    note->saveAction();
    ASSERT_TRUE(until([this, voucher] { return top() == voucher; }));

    voucher->noteAction();
    settle();
    auto *again = qobject_cast<SignUpNoteViewController *>(top());
    ASSERT_TRUE(again);
    ASSERT_TRUE(until([again] { return again->photoList()->count() == 1; }));
    EXPECT_EQ(again->storageIdsList(), QStringList{kept});
    EXPECT_EQ(again->remarkTextView()->text(), QStringLiteral("收据一张，已核对"));
}

}  // namespace
