// The management row, the initial-task pieces and the album's help overlay.
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQObjectTextView.h"
#include "institution/HomePageManagerCell.h"
#include "institution/InitTaskEditTextCell.h"
#include "institution/InitTaskSectionView.h"
#include "institution/InitTaskSetLogoCell.h"
#include "institution/InitTaskTeacherCell.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQTPohotListIntroductionHelper.h"
#include "sys/AppHome.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>
#include <QImage>

namespace {

using institutiontest::InstitutionFixture;

// Builds rows and views of the institution pages from small JSON objects and compares their texts,
// colours and frames with exact numbers. The window, the test server and the screenshot and settle
// helpers come from the fixture, while addRow holds the setup shared by the management rows.
// Positions of subviews are set by a layout pass, so they are read after layoutIfNeeded. Two tests
// hold no expectations and only compose a scene for a screenshot. Views that never join a window
// are deleted by the test that made them.
class ProfileRowsTest : public InstitutionFixture {
protected:
    // Fills the row before it joins the window and runs no layout pass, so a test that reads
    // frames has to call layoutIfNeeded on the returned row first.
    HomePageManagerCell *addRow(double y, double h, const QByteArray &json)
    {
        auto *cell = new HomePageManagerCell();
        cell->setFrame(ui::Rect(0, y, 375, h));
        cell->setData(sys::Json::parse(json));
        window->addSubview(cell);
        return cell;
    }
};

TEST_F(ProfileRowsTest, TheManagementRowPlacesTitleInfoArrowAndLine)
{
    HomePageManagerCell *cell
        = addRow(0, 45, R"({"icon": "ic_list_arrow", "name": "机构认证", "info": "已认证"})");
    cell->setIsOrangeColorCell(true);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("HomePageManagerCell"));
    EXPECT_TRUE(cell->isNeedLine());
    EXPECT_EQ(cell->iconImageView()->frame(), ui::Rect(23, 10, 25, 25));
    const double titleWidth
        = NSStringutils::stringLengthWithFont(QStringLiteral("机构认证"), ui::Font::system(15));
    // The title starts 15 points after the icon: 23 + 25 + 15 = 63. A height of 16 centred in 45
    // gives a top of 14.5. The width is measured with the same font instead of written as a
    // number, so the check holds whichever font the machine supplies.
    EXPECT_EQ(cell->titleLabel()->frame(), ui::Rect(63, 45 / 2.0 - 8, titleWidth, 16));
    EXPECT_EQ(cell->turnView()->frame(), ui::Rect(352, 45 / 2.0 - 7, 14, 14));
    const double infoWidth
        = NSStringutils::stringLengthWithFont(QStringLiteral("已认证"), ui::Font::system(13));
    // The info is anchored on the right, 15 points before the arrow: 352 - 15 = 337. A longer text
    // therefore grows leftwards, towards the title.
    EXPECT_EQ(cell->infoLabel()->frame(), ui::Rect(337 - infoWidth, 45 / 2.0 - 7, infoWidth, 14));
    EXPECT_EQ(cell->infoLabel()->textColor(), UIColorQMConstant::zq_orange());
    // The half-point line sits inside the row at 45 - 0.5 = 44.5 and runs from 15 to the right
    // edge, 15 + 360 = 375.
    EXPECT_EQ(cell->line()->frame(), ui::Rect(15, 44.5, 360, 0.5));
    EXPECT_FALSE(cell->line()->isHidden());
    // The colour is read without another layout pass, so the setter itself has to recolour the
    // label.
    cell->setIsOrangeColorCell(false);
    EXPECT_EQ(cell->infoLabel()->textColor(), UIColorQMConstant::zq_gray_400());

    // The last row of a section has no line; an empty info takes no room.
    cell->setIsNeedLine(false);
    cell->setData(sys::Json::parse(R"({"icon": "ic_list_arrow", "name": "服务电话", "info": ""})"));
    // The frames still date from the old data; the pass has to run again before the width of the
    // emptied info is read.
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->line()->isHidden());
    EXPECT_DOUBLE_EQ(cell->infoLabel()->width(), 0);

    // The highlight must be undone by the matching false call, or a released row would keep its
    // pressed grey.
    cell->setHighlighted(true);
    EXPECT_EQ(cell->backView()->backgroundColor(), UIColorQMConstant::zq_gray_300());
    cell->setHighlighted(false);
    EXPECT_EQ(cell->backView()->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(ProfileRowsTest, ALongInfoIsCutToLeaveTenPointsAfterTheTitle)
{
    HomePageManagerCell *cell = addRow(0, 45, R"({"icon": "ic_list_arrow", "name": "机构简介",
        "info": "十年专注少儿钢琴、美术与舞蹈教学，小班授课，免费试听，欢迎家长带孩子来参观"})");
    cell->layoutIfNeeded();
    const ui::Rect title = cell->titleLabel()->frame();
    const ui::Rect info = cell->infoLabel()->frame();
    // With a title w points wide starting at 63, the info may begin at 73 + w at the earliest. As
    // its right edge stays at 337, the cut text has 264 - w points left, and a longer title
    // shortens it further.
    EXPECT_DOUBLE_EQ(info.x() - title.right(), 10);
    EXPECT_DOUBLE_EQ(info.right(), 352 - 15);

    // The first row shows the logo, larger, loaded from its address.
    HomePageManagerCell *first = addRow(50, 70, R"({"name": "晓林艺术培训中心", "info": ""})");
    first->setIsFirstCell(true);
    // The first-cell flag is set before the data that carries the picture address. The raw string
    // is split around that address because the test server's URL is only known at run time.
    first->setData(sys::Json::parse(R"({"icon": ")"
        + server.url(QStringLiteral("/images/logo.png")).toString().toUtf8()
        + R"(", "name": "晓林艺术培训中心", "info": ""})"));
    first->layoutIfNeeded();
    // The 50-point logo fills the 70-point row with a margin of 10 above and below. The title
    // follows at 83, which is 23 points after the logo's right edge at 60.
    EXPECT_EQ(first->iconImageView()->frame(), ui::Rect(10, 10, 50, 50));
    EXPECT_DOUBLE_EQ(first->titleLabel()->x(), 83);
    // The picture is fetched in the background, so lastRequest() has nothing to report until the
    // request count has risen.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.requestCount() > 0; }));
    EXPECT_EQ(server.lastRequest().path, QStringLiteral("/images/logo.png"));
}

TEST_F(ProfileRowsTest, ManagementRowsFirstOrangeAndLong)
{
    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    HomePageManagerCell *first
        = addRow(74, 70, R"({"icon": "", "name": "晓林艺术培训中心", "info": ""})");
    first->setIsFirstCell(true);
    // The icon string is empty in this row, so the blue is what marks the logo's place in the
    // screenshot.
    first->iconImageView()->setBackgroundColor(UIColorQMConstant::zq_blue_200());
    HomePageManagerCell *info = addRow(144, 45,
        R"({"icon": "ic_information", "name": "机构简介", "info": "十年专注少儿钢琴、美术与舞蹈教学，小班授课，免费试听"})");
    info->setIsNeedLine(false);
    // The row above ends at 144 + 45 = 189, so a start at 199 leaves a 10-point strip of the
    // window's grey between the groups. The fourth row then follows without a gap at 199 + 45 =
    // 244.
    HomePageManagerCell *orange = addRow(
        199, 45, R"({"icon": "ic_mechanism_select", "name": "机构认证", "info": "认证中"})");
    orange->setIsOrangeColorCell(true);
    HomePageManagerCell *phones
        = addRow(244, 45, R"({"icon": "ic_call_green", "name": "服务电话", "info": "2个"})");
    phones->setIsNeedLine(false);
    screenshot(QStringLiteral("management_rows"));
}

TEST_F(ProfileRowsTest, TheInitialTaskPiecesShowTheirEntries)
{
    auto *section = new InitTaskSectionView();
    section->setFrame(ui::Rect(0, 20, 375, 40));
    window->addSubview(section);
    // The title comes from the JSON, the state from the second argument: true gives the finished
    // text, false the pending text and its picture.
    section->setInfo(sys::Json::parse(R"({"SectionText": "上传机构logo"})"), true);
    section->layoutIfNeeded();
    EXPECT_EQ(section->reuseIdentifier(), QStringLiteral("Section"));
    EXPECT_EQ(section->titleLbl()->text(), QStringLiteral("上传机构logo"));
    EXPECT_EQ(section->titleLbl()->frame().topLeft(), ui::Point(10, 10));
    EXPECT_EQ(section->statusLbl()->text(), QStringLiteral("已完成"));
    // The icon ends 10 points before the right edge, 345 + 20 = 365, and the status text stops 5
    // points before the icon, at 340.
    EXPECT_EQ(section->statusImgView()->frame(), ui::Rect(345, 10, 20, 20));
    EXPECT_DOUBLE_EQ(section->statusLbl()->frame().right(), 340);
    EXPECT_DOUBLE_EQ(section->statusLbl()->y(), 13);
    section->setInfo(sys::Json::parse(R"({"SectionText": "填写机构简介"})"), false);
    EXPECT_EQ(section->statusLbl()->text(), QStringLiteral("待完成"));
    // Compares the pixels, so the picture's content has to match and not merely its name.
    EXPECT_EQ(section->statusImgView()->image().pixels(),
        ui::Image::named(QStringLiteral("ic_status_unfinish")).pixels());

    auto *text = new InitTaskEditTextCell();
    text->setInfo(sys::Json::parse(R"({"PlaceHoldText": "介绍一下你的机构"})"));
    EXPECT_EQ(text->reuseIdentifier(), QStringLiteral("EditText"));
    EXPECT_EQ(text->textView()->placeholder(), QStringLiteral("介绍一下你的机构"));
    EXPECT_DOUBLE_EQ(text->textView()->borderWidth(), 0.5);
    // The same cell is filled twice, as happens to a reused row: a missing key has to clear the
    // earlier placeholder, not leave it standing.
    text->setInfo(sys::Json::parse("{}"));
    EXPECT_TRUE(text->textView()->placeholder().isEmpty());
    delete text;

    auto *teacher = new InitTaskTeacherCell();
    teacher->setFrame(ui::Rect(0, 0, 375, 60));
    teacher->setInfo(sys::Json::parse(R"({"name": "王老师", "mobile": "13800000002"})"));
    teacher->layoutIfNeeded();
    EXPECT_EQ(teacher->usrState()->text(), QStringLiteral("未生效")) << "no status";
    // Half the width makes the picture a circle. It is compared with the laid-out width, so the
    // check survives a change of size.
    EXPECT_DOUBLE_EQ(teacher->usrLogo()->cornerRadius(), teacher->usrLogo()->width() / 2);
    // This info drops the mobile and adds a status, so the state must change and the number left
    // by the first info must disappear.
    teacher->setInfo(sys::Json::parse(R"({"name": "王老师", "status": true})"));
    EXPECT_EQ(teacher->usrState()->text(), QStringLiteral("已生效"));
    EXPECT_EQ(teacher->usrName()->text(), QStringLiteral("王老师"));
    EXPECT_TRUE(teacher->usrPhone()->text().isEmpty());
    delete teacher;
}

TEST_F(ProfileRowsTest, TheLogoRowPrefersThePickOnThisDevice)
{
    const QString picked = sys::AppHome::tmp() + QStringLiteral("/picked-logo.png");
    // QImage::save creates no folders. Without this step a fresh home would make the save fail,
    // and ASSERT_TRUE would end the test.
    QDir().mkpath(sys::AppHome::tmp());
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picked));
    const sys::Value stable = sys::Json::parse(
        R"({"DefaultImage": "ic_status_unfinish", "IntroText": "上传一张清晰的机构logo"})");
    // This local hides the fixture's member of the same name, which is why the test server is
    // reached through this->server below.
    const sys::Value server = sys::Json::parse(R"({"logo": {"url": ")"
        + this->server.url(QStringLiteral("/images/logo.png")).toString().toUtf8() + R"("}})");

    auto *cell = new InitTaskSetLogoCell();
    cell->setFrame(ui::Rect(0, 0, 375, 90));
    window->addSubview(cell);
    // The arguments go from the device's pick to the server's data to the built-in entry. The
    // picture is taken from localImgPath, then logo.url, then DefaultImage, while the intro text
    // comes from the third argument.
    cell->setLocalInfo(
        sys::Json::parse(R"({"localImgPath": ")" + picked.toUtf8() + R"("})"), server, stable);
    EXPECT_EQ(cell->logoImgView()->image().pixels().pixelColor(5, 5), QColor(Qt::red))
        << "the device's pick wins over the server's logo";
    EXPECT_EQ(cell->introText()->text(), QStringLiteral("上传一张清晰的机构logo"));
    // No request may go out when a local pick exists. The later wait for a count above 0 also
    // depends on the count still being zero here.
    EXPECT_EQ(this->server.requestCount(), 0);

    // A logo object without a url counts as no logo, so the choice falls through to DefaultImage.
    cell->setLocalInfo(sys::Json::parse("{}"), sys::Json::parse(R"({"logo": {}})"), stable);
    EXPECT_EQ(cell->logoImgView()->image().pixels(),
        ui::Image::named(QStringLiteral("ic_status_unfinish")).pixels());

    cell->setLocalInfo(sys::Json::parse("{}"), server, sys::Json::parse("{}"));
    EXPECT_TRUE(cell->introText()->text().isEmpty());
    EXPECT_TRUE(testsupport::waitUntil([this] { return this->server.requestCount() > 0; }));
    // Only the start of the path is compared, which leaves room for a suffix after the file name.
    EXPECT_TRUE(this->server.lastRequest().path.startsWith(QStringLiteral("/images/logo.png")));

    // A path outside the app's home is never read.
    cell->setLocalInfo(sys::Json::parse(R"({"localImgPath": "/etc/hostname"})"), server, stable);
    // The check runs straight after the call, with a server logo and a default both supplied: at
    // that moment the view shows neither the file nor the default.
    EXPECT_TRUE(cell->logoImgView()->image().isNull());
}

TEST_F(ProfileRowsTest, InitialTaskPieces)
{
    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    double y = 64;
    // y is captured by reference, so each section pushes the running offset down by its own 40
    // points. Blocks placed between sections have to advance y themselves, or the next section
    // would cover them.
    const auto addSection = [this, &y](const char *title, bool done) {
        auto *section = new InitTaskSectionView();
        section->setFrame(ui::Rect(0, y, 375, 40));
        section->setBackgroundColor(ui::Color::whiteColor());
        // The title is pasted into the JSON unescaped, so it must not contain a quote or a
        // backslash.
        section->setInfo(
            sys::Json::parse(QByteArray(R"({"SectionText": ")") + title + "\"}"), done);
        window->addSubview(section);
        y += 40;
    };
    addSection("上传机构logo", true);
    auto *logo = new InitTaskSetLogoCell();
    logo->setFrame(ui::Rect(0, y, 375, 90));
    logo->setLocalInfo(sys::Json::parse("{}"), sys::Json::parse("{}"),
        sys::Json::parse(R"({"DefaultImage": "img_head_default",
            "IntroText": "上传一张清晰的机构logo，学生在平台上找到你时第一眼看到它"})"));
    window->addSubview(logo);
    // The row's 90 points plus a gap of 10. The offset runs 64, 104 after the section, 204 here
    // and 244 after the next section.
    y += 100;
    addSection("填写机构简介", false);
    auto *text = new InitTaskEditTextCell();
    text->setFrame(ui::Rect(0, y, 375, 100));
    text->setInfo(sys::Json::parse(R"({"PlaceHoldText": "介绍一下机构的特色、师资和课程"})"));
    window->addSubview(text);
    y += 110;
    addSection("邀请老师", false);
    // The second teacher has no status and so appears as not yet in effect.
    for (const char *json : {R"({"name": "王老师", "mobile": "13800000002", "status": true})",
             R"({"name": "李老师", "mobile": "13800000003"})"}) {
        auto *teacher = new InitTaskTeacherCell();
        teacher->setFrame(ui::Rect(0, y, 375, 60));
        teacher->setInfo(sys::Json::parse(json));
        teacher->usrLogo()->setBackgroundColor(UIColorQMConstant::zq_blue_200());
        window->addSubview(teacher);
        y += 60;
    }
    screenshot(QStringLiteral("initial_task_pieces"));
}

TEST_F(ProfileRowsTest, TheHelpOverlayMovesItsTitleOnlyOnA480PointScreenAndClosesOnTouch)
{
    // The screen size is shared by the whole process, so it has to be put back. The loop uses
    // EXPECT, which does not leave the test on failure, so the restore below is still reached.
    const ui::Size saved = ui::Screen::size();
    for (const double height : {568.0, 480.0}) {
        // Must come before view(), as the overlay already has the screen's size as its frame when
        // it is returned.
        ui::Screen::setSize(ui::Size(320, height));
        std::unique_ptr<ZQTPohotListIntroductionHelper> overlay(
            ZQTPohotListIntroductionHelper::view());
        EXPECT_EQ(overlay->frame(), ui::Rect(0, 0, 320, height));
        overlay->layoutIfNeeded();
        EXPECT_TRUE(overlay->titleTopPoint());
        EXPECT_DOUBLE_EQ(overlay->titleLabel()->y(), ZQTPohotListIntroductionHelper::kTitleTop);
        // The title starts at kTitleTop on both heights; only this call moves it, and only at 480.
        // The new position shows after another layout pass.
        overlay->changeTitleTop();
        overlay->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(overlay->titleLabel()->y(),
            height == 480 ? ZQTPohotListIntroductionHelper::kShortScreenTitleTop
                          : ZQTPohotListIntroductionHelper::kTitleTop)
            << height;
    }
    ui::Screen::setSize(saved);

    auto *overlay = ZQTPohotListIntroductionHelper::view();
    int calls = 0;
    // The overlay stays visible after the first call and is hidden from the second, as calls > 1
    // turns true. Hiding it at once would leave nothing for the second tap to hit.
    overlay->setClickCallBack([&calls, overlay] {
        ++calls;
        overlay->setHidden(calls > 1);
    });
    overlay->setAlpha(0.85);
    window->addSubview(overlay);
    settle();
    screenshot(QStringLiteral("photo_help_overlay"));
    ASSERT_TRUE(ui::test::tap(overlay->cancleButton()));
    EXPECT_EQ(calls, 1);
    // A touch on the overlay itself has to run the same callback as the button.
    ASSERT_TRUE(ui::test::tap(overlay, ui::Point(20, 20)));
    EXPECT_EQ(calls, 2);
}

}  // namespace
