// The review row: its height mirrors its layout for every shape of review, the photos, buttons,
// follow-up and reply it shows, and what its taps report.
#include "api/NSStringutils.h"
#include "framework/AsynImageView.h"
#include "framework/StarImageView.h"
#include "institution/BaseCommentListCellContentView.h"
#include "institution/BaseCommentListTableViewCell.h"
#include "institution/InstitutionTestSupport.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <algorithm>

namespace {

using institutiontest::InstitutionFixture;

// Holds one drawing at a time. A pointer returned by `showReview` is dead after the next call, so
// tests that show several reviews have to take the new pointer each time.
class ReviewCellTest : public InstitutionFixture {
protected:
    // The drawing of the review at the window's width, as high as its row, in the window.
    BaseCommentListCellContentView *showReview(const CommentModelPtr &model)
    {
        delete _shown;
        // The height is worked out from the data before the view exists, and the view gets exactly
        // that height. A difference between the calculation and the layout therefore shows up in
        // the parts' frames.
        const double h = BaseCommentListCellContentView::heightWithData(model);
        _shown = new BaseCommentListCellContentView(ui::Rect(0, 0, 375, h));
        _shown->setBackgroundColor(ui::Color::whiteColor());
        window->addSubview(_shown);
        _shown->setData(model);
        settle();
        return _shown;
    }

    // Becomes null by itself if the window deletes the view first, so the delete in `showReview`
    // cannot hit the same view twice. On the first call it is null and the delete does nothing.
    QPointer<BaseCommentListCellContentView> _shown;
};

// The model reads a list, so the single review is wrapped in an array. A missing or empty list
// gives null.
CommentModelPtr reviewFrom(const QByteArray &json)
{
    const auto list = CommentModel::initWithNSArrayDic(sys::Json::parse("[" + json + "]"));
    return list && !list->isEmpty() ? list->first() : nullptr;
}

// The addresses point at the local machine, since the tests look at counts, frames and addresses
// and not at loaded pictures. A count of 0 gives an empty array.
QByteArray reviewPhotos(int count)
{
    QByteArrayList urls;
    for (int i = 0; i < count; ++i)
        urls << "\"http://127.0.0.1:9/p" + QByteArray::number(i) + ".png\"";
    return "[" + urls.join(',') + "]";
}

// `extra` is one or more bare members without braces, added after the fixed ones. A "user" in it
// repeats the key, and the avatar check relies on the later one being taken.
QByteArray reviewJson(const QByteArray &extra)
{
    QByteArray json = R"({"comment_id": "9", "info": "老师很耐心，孩子进步很大。",
        "create_time": "2026-11-02 19:20", "total_score": 4.5, "total_score_desc": "好评",
        "user": {"display_name": "林妈妈"})";
    // The comma is added just when something follows it, because a trailing comma would make the
    // JSON invalid.
    if (!extra.isEmpty())
        json += ", " + extra;
    return json + "}";
}

// The bottom of the lowest part the review shows.
double reviewContentBottom(BaseCommentListCellContentView *view)
{
    double bottom = 0;
    // The list needs one element type, so the labels and the bubble are cast to the common view
    // class.
    for (ui::View *part : {static_cast<ui::View *>(view->infoLabel()), view->photoWall(),
             static_cast<ui::View *>(view->timeLabel()), view->followUpBox(),
             static_cast<ui::View *>(view->replyBubble())}) {
        // A hidden part may still have a frame, but it takes no room in the row, so its bottom
        // must not count.
        if (!part->isHidden())
            bottom = std::max(bottom, part->frame().bottom());
    }
    return bottom;
}

TEST_F(ReviewCellTest, TheHeightMirrorsTheLayoutForEveryShapeOfReview)
{
    // Long enough to wrap. It is the last follow-up in its case, so it is the one drawn and the
    // one the height must allow for.
    const QByteArray longFollowUp
        = R"({"info": "第二次追评：后来老师又单独辅导了好几次，现在孩子已经可以自己弹完整首曲子了，非常感谢。", "type": 1})";
    // In "additional", type 1 is a follow-up, types 2 and 3 are replies and type 4 is not shown.
    // `photos` is the number drawn, so seven sent give five here.
    const struct {
        const char *name;
        QByteArray extra;
        int photos;  // shown
        bool followUp;
        bool reply;
    } cases[] = {
        {"plain", "", 0, false, false},
        {"short course", R"("course": "少儿钢琴启蒙班")", 0, false, false},
        {"two-line course",
            R"("course": "少儿钢琴启蒙班、创意美术周末班、街舞进阶班、声乐体验课、书法入门课和围棋提高班")",
            0, false, false},
        {"3 photos", R"("photo_list": )" + reviewPhotos(3), 3, false, false},
        {"4 photos", R"("photo_list": )" + reviewPhotos(4), 4, false, false},
        {"7 photos", R"("photo_list": )" + reviewPhotos(7), 5, false, false},
        {"type 4 only", R"("additional": [{"info": "不显示", "type": 4}])", 0, false, false},
        {"follow-up", R"("additional": [{"info": "追评内容", "type": 1}])", 0, true, false},
        {"reply", R"("additional": [{"info": "谢谢", "type": 3}])", 0, false, true},
        {"both",
            R"("photo_list": )" + reviewPhotos(2)
                + R"(, "additional": [{"info": "追评内容", "type": 1}, {"info": "谢谢", "type": 2}])",
            2, true, true},
        {"several follow-ups and replies",
            R"("additional": [{"info": "第一次追评", "type": 1}, {"info": "老师的回应", "type": 2}, )"
                + longFollowUp + R"(, {"info": "机构的回应", "type": 3}])",
            0, true, true},
    };
    // Minus one means not measured yet. The first case sets the margin and the later ones must
    // match it, which catches a part counted in the height but not in the layout, or the other way
    // round.
    double margin = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CommentModelPtr model = reviewFrom(reviewJson(c.extra));
        ASSERT_TRUE(model);
        BaseCommentListCellContentView *view = showReview(model);
        EXPECT_EQ(view->photoViews().size(), c.photos);
        EXPECT_EQ(!view->followUpBox()->isHidden(), c.followUp);
        EXPECT_EQ(!view->replyBubble()->isHidden(), c.reply);
        // The same blank strip closes every row, whatever it shows.
        const double rowMargin
            = BaseCommentListCellContentView::heightWithData(model) - reviewContentBottom(view);
        if (margin < 0)
            margin = rowMargin;
        EXPECT_DOUBLE_EQ(rowMargin, margin);
    }
    // Comparing the cases with one another would miss an error common to them all, so the margin
    // is also checked against the constant.
    EXPECT_DOUBLE_EQ(margin, BaseCommentListCellContentView::kRowBottomMargin)
        << "no blank strip beyond the avatar's own inset";
}

TEST_F(ReviewCellTest, HeightTermsFollowTheReviewsParts)
{
    const auto height = [](const QByteArray &extra) {
        return BaseCommentListCellContentView::heightWithData(reviewFrom(reviewJson(extra)));
    };
    const double plain = height("");
    // The text is measured at 375 - 70 = 305 points, the width left for it in the row.
    const double text = NSStringutils::stringHeightWithFont(
        QStringLiteral("老师很耐心，孩子进步很大。"), ui::Font::system(14), 375 - 70);
    // The score row ends at 47; the text 10 below it, the time 10 below the text, 15 high,
    // and the row 15 below that.
    EXPECT_DOUBLE_EQ(plain, 47 + 10 + text + 10 + 15 + 15);
    // Three photos make one row: 70 and a gap of 10. Four make two rows, 70 + 5 + 70 + 10 = 155.
    // Seven are cut to five, which still fit in two rows, so the height is the same.
    EXPECT_DOUBLE_EQ(height(R"("photo_list": )" + reviewPhotos(3)) - plain, 80);
    EXPECT_DOUBLE_EQ(height(R"("photo_list": )" + reviewPhotos(4)) - plain, 155);
    EXPECT_DOUBLE_EQ(height(R"("photo_list": )" + reviewPhotos(7)) - plain, 155);
    // A type 4 entry and an empty list must both cost nothing, not even the gap above a box.
    EXPECT_DOUBLE_EQ(height(R"("additional": [{"info": "x", "type": 4}])"), plain);
    EXPECT_DOUBLE_EQ(height(R"("additional": [])"), plain);
    // Only the last follow-up and the last reply are drawn, so earlier ones take no room.
    EXPECT_DOUBLE_EQ(
        height(
            R"("additional": [{"info": "很长很长的第一次追评内容，足足有两行那么长，会换到第二行去显示出来。", "type": 1}, {"info": "第二次追评", "type": 1}, {"info": "一", "type": 2}, {"info": "谢谢", "type": 3}])"),
        height(
            R"("additional": [{"info": "第二次追评", "type": 1}, {"info": "谢谢", "type": 3}])"));
}

// Writes down each call as a line of text with the arguments that matter, so that one comparison
// covers which calls came, in what order and for which review.
struct ReviewTaps : CommentTableViewCellDelegate {
    void fixPhoto(BaseCommentListCellContentView *, const QStringList &photos, int index) override
    {
        calls << QStringLiteral("photo %1 of %2").arg(index).arg(photos.size());
    }
    void turnToStudentHomeViewWith(
        BaseCommentListCellContentView *, const CommentModelPtr &model) override
    {
        calls << QStringLiteral("student ") + model->comment_id;
    }
    void deleteCommentWith(const CommentModelPtr &model) override
    {
        calls << QStringLiteral("delete ") + model->comment_id;
    }
    void openReplyCommmentWithModel(
        const CommentModelPtr &model, BaseCommentListCellContentView *) override
    {
        calls << QStringLiteral("reply ") + model->comment_id;
    }
    QStringList calls;
};

TEST_F(ReviewCellTest, PhotosButtonsAndTheInvitationMarkSitWhereTheReviewSays)
{
    // Seven addresses are sent so that the cut to five can be seen. There is no "fr" and no leave
    // to delete, so the invitation mark stays empty and the delete button hidden.
    const CommentModelPtr photos = reviewFrom(reviewJson(R"("photo_list": )" + reviewPhotos(7)
        + R"(, "if_can_reply": 1, "user": {"display_name": "周同学", "avatar_url": "http://127.0.0.1:9/a.png"})"));
    BaseCommentListCellContentView *view = showReview(photos);
    ASSERT_EQ(view->photoViews().size(), 5);
    // Three photos to a row, each 70 wide with a gap of 5, so columns and rows step by 75. Index 4
    // is the second photo of the second row, at 75, 75.
    const ui::Rect expected[] = {ui::Rect(0, 0, 70, 70), ui::Rect(75, 0, 70, 70),
        ui::Rect(150, 0, 70, 70), ui::Rect(0, 75, 70, 70), ui::Rect(75, 75, 70, 70)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view->photoViews().at(i)->frame(), expected[i]) << i;
        // The tags run on from 7310 in photo order, so a photo's index can be had back from its
        // tag; index 3 carries 7313.
        EXPECT_EQ(view->photoViews().at(i)->tag(), 7310 + i);
    }
    EXPECT_DOUBLE_EQ(view->photoWall()->height(), 145);
    // The avatar's address gets a suffix asking for a picture of 70 by 70.
    EXPECT_EQ(view->avatarView()->url().toString(),
        QStringLiteral("http://127.0.0.1:9/a.png@0e_70w_70h_1c_0i_1o_90Q_1x.png"));
    EXPECT_FALSE(view->avatarView()->defaultImageView()->image().isNull()) << "grey placeholder";
    EXPECT_EQ(view->timeLabel()->text(), QStringLiteral("2026-11-02 19:20")) << "as received";
    EXPECT_FALSE(view->replyButton()->isHidden());
    EXPECT_TRUE(view->deleteButton()->isHidden());
    EXPECT_EQ(view->invitationLabel()->text(), QString());
    EXPECT_FLOAT_EQ(view->starView()->score(), 4.5f);

    // "fr" comes both as text and as a number, and both must bring the mark. Without a reply
    // button the delete button sits at 330; with one it moves left to 260 to make room. Its place
    // is set even while it is hidden.
    const struct {
        const char *extra;
        bool reply;
        bool remove;
        double deleteX;
    } buttons[] = {
        {R"("fr": "2", "if_can_delete": 1)", false, true, 375 - 45},
        {R"("fr": 2, "if_can_delete": 1, "if_can_reply": 1)", true, true, 375 - 75 - 40},
        {R"("fr": "2")", false, false, 375 - 45},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.extra);
        // The earlier view is deleted by this call, so `view` has to be set again before it is
        // used.
        view = showReview(reviewFrom(reviewJson(b.extra)));
        EXPECT_EQ(view->invitationLabel()->text(), QStringLiteral("邀请评价"));
        EXPECT_EQ(!view->replyButton()->isHidden(), b.reply);
        EXPECT_EQ(!view->deleteButton()->isHidden(), b.remove);
        EXPECT_DOUBLE_EQ(view->deleteButton()->frame().x(), b.deleteX);
        EXPECT_EQ(view->avatarView()->url(), QUrl()) << "no avatar address, nothing loaded";
    }
}

TEST_F(ReviewCellTest, TheLastFollowUpAndReplyShowAndTheLineOnlyWhenAsked)
{
    // Two follow-ups and two replies are mixed, so the last of each kind has to be found
    // separately; taking the last two entries of the list would give the same texts just by chance
    // of order.
    const CommentModelPtr model = reviewFrom(reviewJson(
        R"("additional": [{"info": "早先的追评", "type": 1}, {"info": "老师的回应", "type": 2},
            {"info": "最后的追评", "type": 1}, {"info": "感谢支持", "type": 3}])"));
    BaseCommentListCellContentView *view = showReview(model);
    EXPECT_EQ(view->followUpTitleLabel()->text(), QStringLiteral("学生追评"));
    EXPECT_EQ(view->followUpLabel()->text(), QStringLiteral("最后的追评"));
    // The words before the reply depend on its type: 3 speaks for the institution, and 2, checked
    // further down, for the teacher.
    EXPECT_EQ(view->replyLabel()->text(), QStringLiteral("机构回应：感谢支持"));
    EXPECT_FALSE(view->replyBubble()->image().isNull());
    EXPECT_TRUE(view->bottomLine()->isHidden());
    view->setIsNeedLine(true);
    settle();
    EXPECT_FALSE(view->bottomLine()->isHidden());
    // The line must end exactly at the bottom edge of the drawing, so that it separates this row
    // from the next.
    EXPECT_DOUBLE_EQ(view->bottomLine()->frame().bottom(), view->height());

    // The type is sent as text this time and must be read like the number 2. With no follow-up
    // between them, the reply bubble sits 5 below the time.
    view = showReview(reviewFrom(reviewJson(R"("additional": [{"info": "加油", "type": "2"}])")));
    EXPECT_EQ(view->replyLabel()->text(), QStringLiteral("老师回应：加油"));
    EXPECT_DOUBLE_EQ(view->replyBubble()->frame().y(), view->timeLabel()->frame().bottom() + 5);
}

TEST_F(ReviewCellTest, TapsReachTheDelegateWithTheReview)
{
    const CommentModelPtr model = reviewFrom(reviewJson(R"("photo_list": )" + reviewPhotos(4)
        + R"(, "if_can_reply": 1, "if_can_delete": 1, "fr": "2")"));
    // A new view has no delegate, which the first tap relies on.
    BaseCommentListCellContentView *view = showReview(model);
    // No delegate: nothing is called and nothing breaks.
    EXPECT_TRUE(ui::test::tap(view->replyButton()));
    ReviewTaps taps;
    view->setCommentDelegate(&taps);
    // Index 3 is the fourth photo, the first one in the second row, so this tap also shows that
    // the wall is tall enough to take touches there.
    EXPECT_TRUE(ui::test::tap(view->photoViews().at(3)));
    EXPECT_TRUE(ui::test::tap(view->avatarView()));
    EXPECT_TRUE(ui::test::tap(view->replyButton()));
    EXPECT_TRUE(ui::test::tap(view->deleteButton()));
    settle();
    EXPECT_EQ(taps.calls,
        (QStringList{QStringLiteral("photo 3 of 4"), QStringLiteral("student 9"),
            QStringLiteral("reply 9"), QStringLiteral("delete 9")}));
    // `taps` ends with this function while the view lives on in the window, so the view must let
    // go of the pointer first.
    view->setCommentDelegate(nullptr);
}

TEST_F(ReviewCellTest, TheTableCellSizesItsDrawingToTheRow)
{
    const CommentModelPtr model = reviewFrom(reviewJson(R"("photo_list": )" + reviewPhotos(2)));
    auto *cell = new BaseCommentListTableViewCell();
    const double h = BaseCommentListTableViewCell::heightWithData(model);
    // The cell gets the height it works out for itself; its drawing must then fill it exactly,
    // from the top left corner.
    cell->setFrame(ui::Rect(0, 0, 375, h));
    window->addSubview(cell);
    cell->setData(model);
    cell->setIsNeedLine(true);
    ReviewTaps taps;
    cell->setCommentDelegate(&taps);
    // Setting null leaves the earlier delegate in place, so a row cannot be detached this way.
    cell->setCommentDelegate(nullptr);
    EXPECT_EQ(cell->commentDelegate(), &taps) << "a null delegate is not kept by the row";
    settle();
    EXPECT_EQ(cell->cellContentView()->frame(), ui::Rect(0, 0, 375, h));
    EXPECT_EQ(cell->photoViews().size(), 2);
    EXPECT_FALSE(cell->cellContentView()->bottomLine()->isHidden());
    // The row still holds the pointer to `taps`, so it has to be deleted while `taps` is alive.
    delete cell;
}

TEST_F(ReviewCellTest, Screenshots)
{
    // Pairs of picture name and review. These pictures are for looking at; the test itself states
    // no expected values.
    const QByteArray shots[][2] = {
        {"review_cell_plain", reviewJson(R"("course": "少儿钢琴启蒙班", "if_can_reply": 1)")},
        {"review_cell_seven_photos",
            reviewJson(R"("course": "创意美术周末班", "if_can_reply": 1, "photo_list": )"
                + reviewPhotos(7))},
        {"review_cell_follow_up_and_reply",
            reviewJson(
                R"("additional": [{"info": "后来老师单独给我加了练习，现在能跟上了。", "type": 1}, {"info": "感谢反馈，我们已为基础薄弱的同学安排了课后练习时间。", "type": 3}])")},
        {"review_cell_invitation",
            reviewJson(R"("fr": "2", "if_can_delete": 1, "course": "声乐体验课")")},
    };
    for (const auto &shot : shots) {
        BaseCommentListCellContentView *view = showReview(reviewFrom(shot[1]));
        // The line is switched on so that the picture shows where the row ends.
        view->setIsNeedLine(true);
        screenshot(QString::fromLatin1(shot[0]));
    }
}

}  // namespace
