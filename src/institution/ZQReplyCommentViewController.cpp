/*
 * Lets the user write a reply to one review and sends it. The text view reports its remaining
 * characters to limitChanged, which switches the send button; sureAction checks the text again and
 * makes the request. On success the reply is written into the shared review model, the opener's
 * reload block runs and the page closes after its toast. A model has to be set before sending, or
 * sureAction ends without a request.
 */
#include "institution/ZQReplyCommentViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "framework/UIPlaceHolderTextView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

ZQReplyCommentViewController::ZQReplyCommentViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void ZQReplyCommentViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    using namespace UIColorQMConstant;
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    setLeftString([this](QObject *) { cancleAction(); }, kCancelTitle);

    _senderBtn = new ui::Button(ui::Button::Type::Custom);
    _senderBtn->setFrame(ui::Rect(0, 0, 50, 26));
    _senderBtn->setTitle(kSendTitle);
    _senderBtn->titleLabel()->setFont(ui::Font::system(15));
    _senderBtn->setTitleColor(ui::Color::whiteColor());
    _senderBtn->setTitleColor(zq_gray_300(), ui::Control::kDisabled);
    _senderBtn->setBackgroundImage(UIImageutils::imageWithColor(zq_orange(), 2));
    _senderBtn->setBackgroundImage(
        UIImageutils::imageWithBorderColor(zq_gray_300(), 2), ui::Control::kDisabled);
    _senderBtn->addTarget(
        this, [this](ui::Control *) { sureAction(); }, ui::Control::kTouchUpInside);
    navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(_senderBtn.data()));
    // An empty field is below the minimum, so sending starts out disabled until limitChanged
    // reports enough text.
    _senderBtn->setEnabled(false);

    setupSubView();
}

void ZQReplyCommentViewController::setupSubView()
{
    const ui::Size size = view()->bounds().size();
    _scrollView
        = new ZQKeyboardScrollView(ui::Rect(0, 0, size.width(), size.height() - 64), view());
    _scrollView->setBackgroundColor(ui::Color::clear());
    // The content is 64 points taller than the frame, which leaves the page room to scroll.
    _scrollView->setContentSize(size);
    const double screenHeight = ui::Screen::size().height();
    // Two exact screen heights get a shorter field; any other, such as 667, gets 300.
    const double h = screenHeight == 480 ? 142 : (screenHeight == 568 ? 270 : 300);
    UIPlaceHolderTextView *text = nameTextView();
    text->setFrame(ui::Rect(0, 0, size.width(), h));
    _scrollView->addSubview(text);
}

UIPlaceHolderTextView *ZQReplyCommentViewController::nameTextView()
{
    if (_nameTextView)
        return _nameTextView;
    _nameTextView = new UIPlaceHolderTextView();
    _nameTextView->textView()->setTextColor(UIColorQMConstant::zq_gray_600());
    _nameTextView->setBackgroundColor(ui::Color::whiteColor());
    _nameTextView->setPlaceholder(kPlaceholder);
    _nameTextView->setLimitNumber(kMaxLength);
    _nameTextView->setShowCharacterLimit(false);
    // The limit set above makes the reported number 500 minus the length, which limitChanged turns
    // back into a length.
    _nameTextView->setLimitNumberBlock(this, [this](qint64 left) { limitChanged(left); });
    return _nameTextView;
}

// With 485 characters left the text has 15 and can be sent; with 486 left it has 14 and cannot.
void ZQReplyCommentViewController::limitChanged(qint64 left)
{
    if (_senderBtn)
        _senderBtn->setEnabled(kMaxLength - left >= kMinLength);
}

void ZQReplyCommentViewController::sureAction()
{
    view()->endEditing(true);
    const QString text = nameTextView()->text();
    // Checked here too, since sureAction is public and can be called without the button.
    if (text.length() < kMinLength) {
        ProgressHUDSimple::showErrorThenHide(kTooShortText, view(), this);
        return;
    }
    if (!_model)
        return;
    _spinner = sys::dispatchAfter(
        kSpinnerDelay, this, [this] { ProgressHUDSimple::showLoading(QString(), view()); });
    // The bar stays above the overlay: a second tap must not send the reply twice.
    _senderBtn->setEnabled(false);
    // The callback keeps its own reference, so the reply lands on the review it was sent for even
    // if setModel has since changed the page's.
    const CommentModelPtr model = _model;
    APIInstitutionWrapper::orgReplyStuCommentWithComment_id(
        model->comment_id, text,
        [this, model, text](const HTTPRequestPtr &, const sys::Value &) {
            // A pending spinner is cancelled first, so the loading box cannot come up after the
            // answer.
            _spinner.cancel();
            // The model must hold the reply before the reload block runs, or the opener would
            // redraw without it.
            model->addInstitutionReply(text);
            if (_reloadDataBlock)
                _reloadDataBlock();
            ProgressHUDSimple::showSuccessThenHide(
                kSentText, view(), this, [this] { onBack(nullptr); });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _spinner.cancel();
            // The page and its text stay after a failure, so the same reply can be sent again.
            _senderBtn->setEnabled(true);
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

// With 0 or 1 character the page closes at once; from 2 on the user is asked first. The page may
// be gone when the answer comes, hence the guarded pointer.
void ZQReplyCommentViewController::cancleAction()
{
    view()->endEditing(true);
    if (nameTextView()->text().length() < kAskFromLength) {
        onBack(nullptr);
        return;
    }
    QPointer<ZQReplyCommentViewController> self(this);
    CusAlertView::confirmDiscardingEdits([self] {
        if (self)
            self->onBack(nullptr);
    });
}
