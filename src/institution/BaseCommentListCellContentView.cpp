/*
 * Builds and lays out one review row. The subviews are made once in the constructor; setData then
 * copies a review's texts, pictures and hidden states into them, and layoutSubviews stacks them
 * from top to bottom, placing each block from the bottom edge of the one above. Touches go to the
 * delegate together with the current review. heightWithData repeats the same vertical sums without
 * a view, so a change to a gap or size in the layout needs the same change there.
 */
#include "institution/BaseCommentListCellContentView.h"

#include "api/NSStringutils.h"
#include "framework/AsynImageView.h"
#include "framework/StarImageView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <utility>

namespace {

// The layout and heightWithData both measure through this helper, which keeps the font and
// rounding alike in the two; measuring in another way in one of them would let the row height
// drift from the drawn content.
double commentTextHeight(const QString &text, double fontSize, double width)
{
    return NSStringutils::stringHeightWithFont(text, ui::Font::system(fontSize), width);
}

bool commentIsBlank(const QString &text)
{
    // A null QString is passed on as an empty Value instead of as text, so the helper can tell a
    // missing course from a written one.
    return NSStringutils::isBlankString(text.isNull() ? sys::Value() : sys::Value(text));
}

// Both kinds of reply share the one bubble; commentReplyText later tells them apart by name.
bool commentIsReplyType(int type)
{
    return type == AdditionalModel::kTeacherReplyType
        || type == AdditionalModel::kInstitutionReplyType;
}

// The entries the row shows: the last follow-up and the last reply (either may be missing).
struct CommentShownEntries {
    AdditionalModelPtr followUp;
    AdditionalModelPtr reply;
};

// Walks the whole list and lets later entries overwrite earlier ones. With follow-up A, teacher
// reply B, follow-up C, the result is C and B. Null entries and other types are skipped, and a
// slot with no match stays null. The caller must pass a non-null review.
CommentShownEntries commentShownEntries(const CommentModelPtr &data)
{
    CommentShownEntries shown;
    for (const AdditionalModelPtr &entry : data->additional) {
        if (!entry)
            continue;
        const int type = entry->typeValue();
        if (type == AdditionalModel::kFollowUpType)
            shown.followUp = entry;
        else if (commentIsReplyType(type))
            shown.reply = entry;
    }
    return shown;
}

// The reply line in `format` ("%@回应：%@" as drawn).
QString commentReplyText(const AdditionalModelPtr &reply, const QString &format)
{
    // The two-way choice is enough because commentShownEntries lets only the two reply types
    // through. A teacher's reply "谢谢" becomes "老师回应：谢谢". The same string must be used for drawing
    // and for measuring, since the name in front can push the text onto another line.
    const QString who = reply->typeValue() == AdditionalModel::kTeacherReplyType
        ? BaseCommentListCellContentView::kTeacherName
        : BaseCommentListCellContentView::kInstitutionName;
    return sys::format(format, who, reply->info);
}

ui::Label *commentLabel(ui::View *superview, double fontSize, const ui::Color &color)
{
    // The frame starts empty; layoutSubviews gives the label its place once there is a review.
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

void commentWrapByCharacter(ui::Label *label, int lines)
{
    // A line count of 0 means no limit, so the label shows as many lines as its frame has room
    // for.
    label->setNumberOfLines(lines);
    label->setLineBreakMode(ui::LineBreak::CharWrap);
}

}  // namespace

BaseCommentListCellContentView::BaseCommentListCellContentView(
    const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setUpView();
}

// Runs once per view. Handlers are attached here and not in fillContent, because a reused row
// would otherwise gain another handler with each review and report one touch several times.
void BaseCommentListCellContentView::setUpView()
{
    using namespace UIColorQMConstant;
    _avatar = new AsynImageView(ui::Rect(), this);
    _avatar->setBackgroundColor(zq_gray_300());
    _avatar->setClipsToBounds(true);
    // The handler looks up the delegate and the review when the touch comes, so it serves
    // whichever review is shown by then. Before the first setData, or without a delegate, a touch
    // does nothing.
    _avatar->addTarget(
        this,
        [this](ui::Control *) {
            if (_commentDelegate && _commentModel)
                _commentDelegate->turnToStudentHomeViewWith(this, _commentModel);
        },
        ui::Control::kTouchUpInside);

    _nameLabel = commentLabel(this, 13, zq_gray_500());
    _scoreLabel = commentLabel(this, 12, zq_gray_400());
    // Only a starting text; fillContent replaces it with the review's own score word.
    _scoreLabel->setText(QStringLiteral("好评"));
    _stars = new StarImageView(ui::Rect(), true);
    _stars->setDisance(2);
    _stars->setScore(0);
    addSubview(_stars);
    _invitationLabel = commentLabel(this, 12, zq_gray_400());
    _invitationLabel->setTextAlignment(ui::TextAlignment::Right);
    _courseLabel = commentLabel(this, 12, zq_gray_400());
    commentWrapByCharacter(_courseLabel, 2);
    _infoLabel = commentLabel(this, 14, zq_gray_600());
    commentWrapByCharacter(_infoLabel, 0);
    _photoWall = new ui::View(ui::Rect(), this);
    _photoWall->setBackgroundColor(ui::Color::clear());
    _timeLabel = commentLabel(this, 12, zq_gray_400());
    _timeLabel->setTextAlignment(ui::TextAlignment::Right);

    _replyButton = new ui::Button(ui::Button::Type::Custom, this);
    _replyButton->setImage(ui::Image::named(kReplyImage));
    _replyButton->setTitle(kReplyTitle);
    _replyButton->setTitleColor(zq_gray_400());
    _replyButton->titleLabel()->setFont(ui::Font::system(13));
    _replyButton->setTitleEdgeInsets(ui::EdgeInsets{0, 2, 0, 0});
    _replyButton->setBackgroundColor(ui::Color::clear());
    _replyButton->addTarget(
        this,
        [this](ui::Control *) {
            if (_commentDelegate && _commentModel)
                _commentDelegate->openReplyCommmentWithModel(_commentModel, this);
        },
        ui::Control::kTouchUpInside);
    _deleteButton = new ui::Button(ui::Button::Type::Custom, this);
    _deleteButton->setTitle(kDeleteTitle);
    _deleteButton->setTitleColor(zq_gray_400());
    _deleteButton->titleLabel()->setFont(ui::Font::system(13));
    _deleteButton->addTarget(
        this,
        [this](ui::Control *) {
            if (_commentDelegate && _commentModel)
                _commentDelegate->deleteCommentWith(_commentModel);
        },
        ui::Control::kTouchUpInside);

    // Title and text are children of the box, so hiding the box hides both, and their frames are
    // measured from the box's corner, not from the row's.
    _followUpBox = new ui::View(ui::Rect(), this);
    _followUpBox->setBackgroundColor(ui::Color::whiteColor());
    _followUpTitle = commentLabel(_followUpBox, 13, zq_orange());
    _followUpLabel = commentLabel(_followUpBox, 14, zq_gray_500());
    commentWrapByCharacter(_followUpLabel, 0);
    // The reply text sits inside the picture view in the same way, which lets the bubble be moved
    // or hidden as one piece.
    _replyBubble = new ui::ImageView(ui::Image(), this);
    _replyLabel = commentLabel(_replyBubble, 14, zq_gray_500());
    commentWrapByCharacter(_replyLabel, 0);

    _bottomLine = new ui::View(ui::Rect(), this);
    _bottomLine->setBackgroundColor(zq_gray_200());
    _bottomLine->setHidden(!_isNeedLine);
}

// On null the previous review stays on show. The content must be filled before the layout pass,
// because layoutSubviews reads the hidden flags, the label texts and the photo views that
// fillContent sets.
void BaseCommentListCellContentView::setData(const CommentModelPtr &data)
{
    if (!data)
        return;
    _data = data;
    fillContent();
    setNeedsLayout();
    layoutIfNeeded();
}

void BaseCommentListCellContentView::setIsNeedLine(bool on)
{
    _isNeedLine = on;
    // The flag is kept as well as applied, since layoutSubviews sets the hidden state from it
    // again on each pass.
    _bottomLine->setHidden(!on);
}

// Texts and pictures change only with the review; the layout pass sets frames alone, since a
// new text or picture asks this view for another pass.
void BaseCommentListCellContentView::fillContent()
{
    // Must come first: fillPhotos, the layout and the touch handlers read _commentModel, not
    // _data.
    _commentModel = _data;
    const CommentModelPtr model = _commentModel;
    const double scale = ui::Screen::scale();
    // Both the user and the address can be missing. The requested size is the avatar's side in
    // points along with the screen scale, and a plain grey picture stands in as the placeholder.
    if (model->user && !model->user->avatar_url.isNull()) {
        _avatar->setImageWithURL(AsynImageView::aliyunUrl(QUrl(model->user->avatar_url),
                                     ui::Size(kAvatarSide, kAvatarSide), scale),
            UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_400()));
    } else {
        // A reused view may still hold the previous student's picture, so an empty address and
        // picture replace it.
        _avatar->setImageWithURL(QUrl(), ui::Image());
    }
    _nameLabel->setText(model->user ? model->user->display_name : QString());
    _scoreLabel->setText(model->total_score_desc);
    _stars->setScore(model->total_score.toFloat());
    _invitationLabel->setText(model->fr == CommentModel::kInvitedOrigin ? kInvitedText : QString());
    _courseLabel->setText(model->course);
    _infoLabel->setText(model->info);
    fillPhotos();
    _timeLabel->setText(model->create_time);
    // layoutSubviews checks if_can_reply too, to move the delete button into the free place when
    // there is no reply button.
    _replyButton->setHidden(!model->if_can_reply);
    _deleteButton->setHidden(!model->if_can_delete);

    // The texts are cleared when an entry is missing, so nothing of the previous review remains in
    // a reused row. The hidden flags set here are what the layout uses to choose between a full
    // and a zero-height block.
    const CommentShownEntries shown = commentShownEntries(model);
    _followUpTitle->setText(shown.followUp ? kFollowUpTitle : QString());
    _followUpLabel->setText(shown.followUp ? shown.followUp->info : QString());
    _followUpBox->setHidden(!shown.followUp);
    _replyLabel->setText(shown.reply ? commentReplyText(shown.reply, kReplyFormat) : QString());
    _replyBubble->setHidden(!shown.reply);
    // Forgetting the size makes the next layout pass draw the bubble again. The layout drops the
    // picture when there is no reply but leaves this size alone, so a later reply of equal size
    // would otherwise be taken as already drawn and appear without its bubble.
    _bubbleSize = ui::Size();
}

// Rebuilds the photo views from nothing for each review. The old views are deleted before the list
// is cleared, and _photoViews keeps the order of the addresses, so a position in it is also a
// position in photoUrls().
void BaseCommentListCellContentView::fillPhotos()
{
    for (ui::ImageView *photo : std::as_const(_photoViews))
        delete photo;
    _photoViews.clear();
    const QStringList urls = _commentModel->photoUrls();
    // Only the first five addresses get a view; a tap still hands the delegate the full list.
    const int count = int(std::min<qsizetype>(urls.size(), kMaxPhotos));
    const double scale = ui::Screen::scale();
    for (int i = 0; i < count; ++i) {
        auto *photo = new ui::ImageView(ui::Image(), _photoWall);
        photo->setContentMode(ui::View::ContentMode::AspectFill);
        photo->setClipsToBounds(true);
        // The step of 75 is the 70 side plus a gap of 5, with three photos in the first row. Photo
        // 4 is the second of the lower row: x = 75 * (4 - 3) = 75, y = 75.
        photo->setFrame(i < 3 ? ui::Rect(75 * i, 0, kPhotoSide, kPhotoSide)
                              : ui::Rect(75 * (i - 3), 75, kPhotoSide, kPhotoSide));
        photo->setTag(kPhotoTag + i);
        photo->setUserInteractionEnabled(true);
        UIImageViewcache::loadImageIntoView(photo,
            AsynImageView::aliyunUrl(QUrl(urls.at(i)), ui::Size(kPhotoSide, kPhotoSide), scale),
            ui::Image::named(kPhotoPlaceholder), {}, nullptr);
        auto *tap = new ui::TapGesture(photo);
        // The tag is copied into the handler, so the tap needs no access to the photo view.
        // photoTapped takes the base off again: the third photo has tag 7312, which gives index 2.
        const int tag = photo->tag();
        tap->addTarget(this, [this, tag](ui::GestureRecognizer *) { photoTapped(tag); });
        photo->addGestureRecognizer(tap);
        _photoViews.append(photo);
    }
}

// The order of the steps matters, as most blocks start from a frame set just before. A block with
// nothing to show still gets a frame of height 0 at the current bottom, so the next one can build
// on it without asking whether it is there.
void BaseCommentListCellContentView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const CommentModelPtr model = _commentModel;
    const double w = width();
    const double screenWidth = ui::Screen::size().width();
    // Placed before the model check, so the line at the lower edge is right even in a row that has
    // no review yet.
    _bottomLine->setFrame(ui::Rect(15, height() - 0.5, w - 30, 0.5));
    _bottomLine->setHidden(!_isNeedLine);
    if (!model)
        return;

    _avatar->setFrame(ui::Rect(15, 15, kAvatarSide, kAvatarSide));
    _avatar->setCornerRadius(kAvatarSide / 2);
    _nameLabel->setFrame(ui::Rect(kTextLeft, 15, w - 85, 13));
    _scoreLabel->setFrame(ui::Rect(kTextLeft, 33, 35, 14));
    _stars->setFrame(ui::Rect(95, 34, 65, 11));
    _invitationLabel->setFrame(ui::Rect(w - 75, 33, 60, 13));

    // The score row ends at 33 + 14 = 47. An empty course stays there with no height, so the text
    // starts at 57; a written course starts at 57 itself and pushes the text further down.
    if (commentIsBlank(model->course)) {
        // Collapsed under the score row.
        _courseLabel->setFrame(ui::Rect(kTextLeft, 47, w - 75, 0));
    } else {
        const double h = commentTextHeight(model->course, 12, w - 75);
        _courseLabel->setFrame(ui::Rect(kTextLeft, 57, w - 75, h > 20 ? 30 : h));
    }
    const double infoHeight = commentTextHeight(model->info, 14, screenWidth - 70);
    _infoLabel->setFrame(
        ui::Rect(kTextLeft, _courseLabel->frame().bottom() + 10, w - 75, infoHeight));

    const double textBottom = _infoLabel->frame().bottom();
    const qsizetype photos = _photoViews.size();
    // Without photos the wall has neither height nor gap, so the time row follows the text
    // directly. Two rows need 70 + 5 + 70 = 145.
    _photoWall->setFrame(ui::Rect(kTextLeft, photos == 0 ? textBottom : textBottom + 10, w - 75,
        photos == 0 ? 0 : (photos > 3 ? 145 : kPhotoSide)));

    const double timeWidth
        = NSStringutils::stringLengthWithFont(model->create_time, _timeLabel->font());
    const double timeTop = _photoWall->frame().bottom() + 10;
    _timeLabel->setFrame(ui::Rect(kTextLeft, timeTop, timeWidth, 15));
    _replyButton->setFrame(ui::Rect(w - 75, timeTop, 60, 15));
    // With w = 320 the reply button starts at 245 and the delete button covers 205 to 235, leaving
    // 10 between them. Without a reply button the delete button covers 275 to 305, which keeps the
    // margin of 15 at the right.
    const double deleteX = model->if_can_reply ? _replyButton->frame().x() - 40 : w - 45;
    _deleteButton->setFrame(ui::Rect(deleteX, timeTop, 30, 15));

    const double timeBottom = _timeLabel->frame().bottom();
    if (!_followUpBox->isHidden()) {
        const double f = commentTextHeight(_followUpLabel->text(), 14, screenWidth - 70);
        // The extra 20 is the title's 15 and a gap of 5 above the text.
        _followUpBox->setFrame(ui::Rect(kTextLeft, timeBottom + 10, w - 70, f + 20));
        _followUpTitle->setFrame(ui::Rect(0, 0, w - 70, 15));
        _followUpLabel->setFrame(ui::Rect(0, 20, w - 70, f));
    } else {
        _followUpBox->setFrame(ui::Rect(kTextLeft, timeBottom, w - 70, 0));
    }
    const double followUpBottom = _followUpBox->frame().bottom();
    if (!_replyBubble->isHidden()) {
        const double g = commentTextHeight(_replyLabel->text(), 14, screenWidth - 80);
        // The text starts 10 below the bubble's top, leaving room for the arrow of height 5, and
        // has 5 beneath it, hence the 15.
        const ui::Size bubble(w - 70, g + 15);
        _replyBubble->setFrame(ui::Rect(ui::Point(kTextLeft, followUpBottom + 5), bubble));
        // Setting a picture asks for another layout pass, so it is done only when the size has
        // changed; otherwise each pass would start the next one.
        if (bubble != _bubbleSize) {
            _bubbleSize = bubble;
            _replyBubble->setImage(
                UIImageutils::arrowPopBgImage(bubble, UIColorQMConstant::zq_gray_200(), 2,
                    ui::Size(10, 5), UIImageutils::kBubbleEdgeTop, 25 - bubble.width() / 2));
        }
        _replyLabel->setFrame(ui::Rect(5, 10, bubble.width() - 10, g));
    } else {
        // Checked first for the same reason: clearing a picture that is already empty would ask
        // for a pass without need.
        if (!_replyBubble->image().isNull())
            _replyBubble->setImage(ui::Image());
        _replyBubble->setFrame(ui::Rect(kTextLeft, followUpBottom, w - 70, 0));
    }
}

void BaseCommentListCellContentView::photoTapped(int tag)
{
    // The tag offset is removed here, so the delegate receives a plain index counted from 0.
    if (_commentDelegate && _commentModel)
        _commentDelegate->fixPhoto(this, _commentModel->photoUrls(), tag - kPhotoTag);
}

// The row ends 15 below the lowest part the layout draws, as the avatar starts 15 below the
// top: the sums of the review's parts are the layout's own steps, so no blank strip is left over.
double BaseCommentListCellContentView::heightWithData(const CommentModelPtr &data)
{
    // A missing review takes no room at all, not even the margins.
    if (!data)
        return 0;
    // There is no view to ask for its width here, so the row is taken to be as wide as the screen;
    // in a narrower row the course could wrap differently from what is counted.
    const double screenWidth = ui::Screen::size().width();
    // The bottom of the score row. With no course, a text 17 high and nothing else, the sum is 47
    // + 10 + 17 + 25 + 15 = 114; two photos add 80 and make it 194, four add 155 and make it 269.
    double bottom = 47;
    if (!commentIsBlank(data->course)) {
        const double h = commentTextHeight(data->course, 12, screenWidth - 75);
        bottom = 57 + (h > 20 ? 30 : h);
    }
    bottom += 10 + commentTextHeight(data->info, 14, screenWidth - 70);
    const qsizetype photos = std::min<qsizetype>(data->photoUrls().size(), kMaxPhotos);
    bottom += photos > 3 ? 10 + 145 : (photos > 0 ? 10 + kPhotoSide : 0);
    bottom += 10 + 15;
    // Only the last follow-up and the last reply are drawn, so only they take room.
    const CommentShownEntries shown = commentShownEntries(data);
    // These terms match the layout's follow-up gap of 10 and title room of 20, and below them the
    // bubble's gap of 5 and padding of 15.
    if (shown.followUp)
        bottom += 10 + commentTextHeight(shown.followUp->info, 14, screenWidth - 70) + 20;
    if (shown.reply)
        bottom += 5
            + commentTextHeight(commentReplyText(shown.reply, kReplyFormat), 14, screenWidth - 80)
            + 15;
    return bottom + kRowBottomMargin;
}
