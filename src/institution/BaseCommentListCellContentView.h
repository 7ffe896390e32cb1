// The drawing of one student review in the review list: avatar, name, score word and stars,
// the invitation mark, course, text, up to five photos, time, the reply and delete buttons, the
// student's follow-up and the teacher's or institution's reply in a bubble. The row height
// comes from heightWithData, which mirrors the layout without building views.
#pragma once

#include "institution/CommentModel.h"
#include "ui/View.h"

#include <QList>
#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class AsynImageView;
class StarImageView;
class BaseCommentListCellContentView;

// What the review row reports; the list decides what to do.
class CommentTableViewCellDelegate {
public:
    virtual ~CommentTableViewCellDelegate() = default;
    // `photos` holds the review's photo addresses; `index` is the tapped one's.
    virtual void fixPhoto(
        BaseCommentListCellContentView * /*view*/, const QStringList & /*photos*/, int /*index*/)
    { }
    virtual void turnToStudentHomeViewWith(
        BaseCommentListCellContentView * /*view*/, const CommentModelPtr & /*model*/)
    { }
    virtual void deleteCommentWith(const CommentModelPtr & /*model*/) { }
    virtual void openReplyCommmentWithModel(
        const CommentModelPtr & /*model*/, BaseCommentListCellContentView * /*view*/)
    { }
};

class BaseCommentListCellContentView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kInvitedText = QStringLiteral("邀请评价");
    static inline const QString kFollowUpTitle = QStringLiteral("学生追评");
    static inline const QString kReplyFormat = QStringLiteral("%@回应：%@");
    static inline const QString kTeacherName = QStringLiteral("老师");
    static inline const QString kInstitutionName = QStringLiteral("机构");
    static inline const QString kReplyTitle = QStringLiteral("回应");
    static inline const QString kDeleteTitle = QStringLiteral("删除");
    static inline const QString kReplyImage = QStringLiteral("ic_reply");
    static inline const QString kPhotoPlaceholder = QStringLiteral("ic_nocommentphoto");
    static constexpr int kPhotoTag = 7310;
    static constexpr int kMaxPhotos = 5;
    static constexpr double kTextLeft = 60;
    static constexpr double kAvatarSide = 35;
    static constexpr double kPhotoSide = 70;
    // Below the lowest part, as the avatar's inset above it.
    static constexpr double kRowBottomMargin = 15;

    explicit BaseCommentListCellContentView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The row height for the review on the current screen.
    static double heightWithData(const CommentModelPtr &data);

    CommentModelPtr data() const { return _data; }
    // A null model is ignored; a review lays out at once.
    void setData(const CommentModelPtr &data);
    CommentModelPtr commentModel() const { return _commentModel; }
    // The photo views shown now, in order (the photo browser zooms from them).
    const QList<ui::ImageView *> &photoViews() const { return _photoViews; }
    CommentTableViewCellDelegate *commentDelegate() const { return _commentDelegate; }
    void setCommentDelegate(CommentTableViewCellDelegate *delegate) { _commentDelegate = delegate; }
    bool isNeedLine() const { return _isNeedLine; }
    void setIsNeedLine(bool on);

    AsynImageView *avatarView() const { return _avatar; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *scoreLabel() const { return _scoreLabel; }
    StarImageView *starView() const { return _stars; }
    ui::Label *invitationLabel() const { return _invitationLabel; }
    ui::Label *courseLabel() const { return _courseLabel; }
    ui::Label *infoLabel() const { return _infoLabel; }
    ui::View *photoWall() const { return _photoWall; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Button *replyButton() const { return _replyButton; }
    ui::Button *deleteButton() const { return _deleteButton; }
    ui::View *followUpBox() const { return _followUpBox; }
    ui::Label *followUpTitleLabel() const { return _followUpTitle; }
    ui::Label *followUpLabel() const { return _followUpLabel; }
    ui::ImageView *replyBubble() const { return _replyBubble; }
    ui::Label *replyLabel() const { return _replyLabel; }
    ui::View *bottomLine() const { return _bottomLine; }

    void layoutSubviews() override;

private:
    void setUpView();
    void fillContent();
    void fillPhotos();
    void photoTapped(int tag);

    CommentModelPtr _data;
    CommentModelPtr _commentModel;
    QList<ui::ImageView *> _photoViews;
    CommentTableViewCellDelegate *_commentDelegate = nullptr;
    bool _isNeedLine = false;
    // The size the bubble's picture was drawn at.
    ui::Size _bubbleSize;

    AsynImageView *_avatar = nullptr;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_scoreLabel = nullptr;
    StarImageView *_stars = nullptr;
    ui::Label *_invitationLabel = nullptr;
    ui::Label *_courseLabel = nullptr;
    ui::Label *_infoLabel = nullptr;
    ui::View *_photoWall = nullptr;
    ui::Label *_timeLabel = nullptr;
    ui::Button *_replyButton = nullptr;
    ui::Button *_deleteButton = nullptr;
    ui::View *_followUpBox = nullptr;
    ui::Label *_followUpTitle = nullptr;
    ui::Label *_followUpLabel = nullptr;
    ui::ImageView *_replyBubble = nullptr;
    ui::Label *_replyLabel = nullptr;
    ui::View *_bottomLine = nullptr;
};
