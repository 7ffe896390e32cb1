/*
 * Lets the user write a remark and sends it through APIInstitutionWrapper. viewDidLoad builds the
 * views and subscribes to text changes; textChanged then switches the bar's send item between
 * active and inactive. An active item calls sendFeedBack, whose success handler empties the box
 * and makes the item inactive again, while a failure leaves the text in place for another try.
 */
#include "shell/ZQFeedBackViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIPlaceHolderTextView.h"
#include "shell/MeProfileViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextView.h"

ZQFeedBackViewController::ZQFeedBackViewController(QObject *parent) : BaseViewController(parent) { }

ZQFeedBackViewController::~ZQFeedBackViewController()
{
    // Pairs with the addObserver in viewDidLoad, whose handler captures this controller.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQFeedBackViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    setUnEnbaleRightString(kSendTitle);

    _inviteLabel = new ui::Label(ui::Rect(), view());
    _inviteLabel->setFont(ui::Font::system(15));
    _inviteLabel->setText(kInviteText);
    _groupNumberView = new ui::TextView(ui::Rect(), view());
    _groupNumberView->setFont(ui::Font::system(15));
    _groupNumberView->setTextColor(UIColorQMConstant::zq_blue());
    _groupNumberView->setBackgroundColor(ui::Color::clear());
    _groupNumberView->setEditable(false);
    _groupNumberView->setSelectable(true);
    _groupNumberView->setScrollEnabled(false);
    _groupNumberView->setText(MeProfileViewController::feedbackQQGroup());

    _textView = new UIPlaceHolderTextView(ui::Rect(), view());
    _textView->setPlaceholder(kPlaceholder);
    _textView->setLimitNumber(kLimit);
    _textView->setShowCharacterLimit(true);
    _textView->setLastWordLableInsert(ui::EdgeInsets{0, 0, 0, 10});

    // No sender is named here, so textChanged reads _textView itself instead of relying on the
    // notification to say whose text changed.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextView::kTextDidChangeNotification), nullptr,
        [this](const sys::Notification &) { textChanged(); });
}

void ZQFeedBackViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Layout may come before viewDidLoad has built the views. The text box is created last, so
    // once it exists the label and the group number exist too.
    if (!_textView)
        return;
    const double width = view()->bounds().width();
    const double labelWidth = _inviteLabel->sizeThatFits(ui::Size(width, kInviteHeight)).width();
    // Centres label and group number as one unit: with a width of 375 and a label of 130, left is
    // (375 - 130 - 100) / 2 = 72.5 and the number starts at 202.5.
    const double left = (width - labelWidth - kGroupWidth) / 2;
    _inviteLabel->setFrame(ui::Rect(left, 0, labelWidth, kInviteHeight));
    const double groupHeight = _groupNumberView->sizeThatFits(ui::Size(kGroupWidth, 0)).height();
    _groupNumberView->setFrame(
        ui::Rect(left + labelWidth, (kInviteHeight - groupHeight) / 2, kGroupWidth, groupHeight));
    _textView->setFrame(ui::Rect(kBoxInset, kInviteHeight, width - 2 * kBoxInset, kBoxHeight));
}

// Null when the bar has no right item or its custom view is not a button; look it up afresh, since
// textChanged may replace the item.
ui::Button *ZQFeedBackViewController::sendButton()
{
    ui::BarButtonItem *item = navigationItem()->rightBarButtonItem();
    return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
}

void ZQFeedBackViewController::textChanged()
{
    if (!_textView)
        return;
    // Only an empty string counts as nothing to send; a single space activates the item.
    if (!_textView->text().isEmpty())
        setRightString([this](QObject *) { sendFeedBack(); }, kSendTitle);
    else
        setUnEnbaleRightString(kSendTitle);
}

// Does not check for empty text itself: that rule is kept by textChanged, which attaches this
// action only when there is some.
void ZQFeedBackViewController::sendFeedBack()
{
    view()->endEditing(true);
    ProgressHUDSimple::showLoading(kSendingText, view());
    APIInstitutionWrapper::feedBackWithContent(
        _textView->text(),
        [this](const HTTPRequestPtr &, const sys::Value &) {
            _textView->setText(QString(""));
            // Set directly, so the item's state does not depend on setText posting a change
            // notification.
            setUnEnbaleRightString(kSendTitle);
            ProgressHUDSimple::showMessageThenHide(kSentText, view(), this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
