// "回复评价": the institution's public answer to one student review, 15 to 500 characters,
// final once sent; the review is updated in place and the opener redraws its list.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/UIPlaceHolderTextView.h"
#include "institution/CommentModel.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Dispatch.h"
#include "ui/Button.h"

#include <QPointer>

#include <functional>

class ZQReplyCommentViewController : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("回复评价");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kSendTitle = QStringLiteral("发送");
    static inline const QString kPlaceholder
        = QStringLiteral("请输入15-500字的评价回复，公开回应，回复成功后，将不能进行修改或删除，");
    static inline const QString kTooShortText = QStringLiteral("请输入15-500字的评价回复");
    static inline const QString kSentText = QStringLiteral("回复成功");
    static constexpr qint64 kMinLength = 15;
    static constexpr qint64 kMaxLength = 500;
    // Below this many characters nothing is lost by leaving without asking.
    static constexpr qint64 kAskFromLength = 2;
    // A reply the platform answers at once shows only its toast: the spinner waits this long,
    // so no box blinks up and away before the toast.
    static constexpr double kSpinnerDelay = 0.3;

    explicit ZQReplyCommentViewController(QObject *parent = nullptr);

    CommentModelPtr model() const { return _model; }
    void setModel(const CommentModelPtr &model) { _model = model; }
    using ReloadDataBlock = std::function<void()>;
    void setReloadDataBlock(ReloadDataBlock block) { _reloadDataBlock = std::move(block); }

    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    // Made on first use.
    UIPlaceHolderTextView *nameTextView();
    ui::Button *senderBtn() const { return _senderBtn; }

    void sureAction();
    void cancleAction();

protected:
    void viewDidLoad() override;

private:
    void setupSubView();
    void limitChanged(qint64 left);

    CommentModelPtr _model;
    ReloadDataBlock _reloadDataBlock;
    QPointer<ZQKeyboardScrollView> _scrollView;
    QPointer<UIPlaceHolderTextView> _nameTextView;
    QPointer<ui::Button> _senderBtn;
    sys::CallHandle _spinner;
};
