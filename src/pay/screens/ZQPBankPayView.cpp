/*
 * Shows the chosen card and, below it, the inputs that its payment mode needs, rebuilding that
 * lower part whenever the mode or card is set. setPayType detaches the views to be kept, deletes
 * the rest, makes a new content view, fills it for the mode and then calls
 * updateConstraintsForPayType to place the parts. Parts come from getters that make them on first
 * read, and QPointer members turn null when a view is deleted, so the next read makes a new one.
 * The card bar and code fields are carried from one content view to the next; resetCodeFields
 * discards the fields.
 */
#include "pay/screens/ZQPBankPayView.h"

#include "kit/UIViewZQCKBorders.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPTimeDownButton.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QUrl>

namespace {

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

// Side margin of the rows and gap below the last one. The title's wrapping width is worked out
// from it too.
constexpr double kInset = 10;
// Height of the card bar, title, password row, code rows and pay button. The fixed 35s in the code
// field's side views match it.
constexpr double kRowHeight = 35;

// A view of a mode leaves the panel for good (the next read makes it anew).
template <class T> void dropView(QPointer<T> &view)
{
    // Deleting a view takes its subviews with it, so anything to be kept must be detached before
    // its container is dropped. A null pointer is harmless here.
    delete view.data();
    view = nullptr;
}

}  // namespace

// Starts with no content and mode 0, which is none of the mode constants; setPayType brings the
// first views.
ZQPBankPayView::ZQPBankPayView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    sizeToFit();
}

ZQPBankPayView::~ZQPBankPayView()
{
    // The code fields wait outside the panel between a rebuild and the next, and the screen
    // reads every mode's buttons whatever the mode shows: a part in no view is the panel's to
    // free. Each is read after the one before has gone (the count-down button goes with the
    // SMS field that shows it).
    const auto freeIfOutside = [](ui::View *kept) {
        // A part that still has a superview is skipped, because that superview deletes it; freeing
        // it here as well would delete it twice.
        if (kept && kept->superview() == nullptr)
            delete kept;
    };
    freeIfOutside(_cvsTextField);
    freeIfOutside(_smsTextField);
    freeIfOutside(_cardBtnView);
    freeIfOutside(_sendSMSBtn);
    freeIfOutside(_tipsHelpBtn);
    freeIfOutside(_payBtn);
    freeIfOutside(_passwordView);
}

// Made once and reused for each card: setPayType moves the bar to the new content view and changes
// only the icon's image and the name's text. The icon, name and arrow stay its subviews
// throughout.
ui::View *ZQPBankPayView::cardBtnView()
{
    if (!_cardBtnView) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        ui::View *bar = new ui::View();
        _cardBtnView = bar;
        UIViewZQCKBorders::zqck_addTopBorderWithHeight(bar, 0.5, look->lightLineColor());
        UIViewZQCKBorders::zqck_addBottomBorderWithHeight(bar, 0.5, look->lightLineColor());
        ui::ImageView *icon = bankIcon();
        bar->addSubview(icon);
        icon->makeConstraints([bar](ConstraintMaker &m) {
            m.leading().equalTo(bar);
            m.centerY().equalTo(bar);
            m.width().equalTo(17);
            m.height().equalTo(17);
        });
        ui::ImageView *arrow = bankArror();
        bar->addSubview(arrow);
        arrow->makeConstraints([bar](ConstraintMaker &m) {
            m.trailing().equalTo(bar).offset(-5);
            m.centerY().equalTo(bar);
            m.width().equalTo(8);
            m.height().equalTo(13);
        });
        ui::Label *name = bankName();
        bar->addSubview(name);
        // A long card name stops short of the arrow.
        name->makeConstraints([icon, bar, arrow](ConstraintMaker &m) {
            m.leading().equalTo(icon, Attr::Trailing).offset(2);
            m.centerY().equalTo(bar);
            // The name starts 19 points from the left (icon 17 plus 2) and may reach to 18 points
            // from the right (5, the arrow's 8, and 5). Being an upper bound, this lets a short
            // name keep its own width.
            m.trailing().lessThanOrEqualTo(arrow, Attr::Leading).offset(-5);
        });
    }
    return _cardBtnView;
}

ui::ImageView *ZQPBankPayView::bankIcon()
{
    if (!_bankIcon)
        _bankIcon = new ui::ImageView();
    return _bankIcon;
}

ui::Label *ZQPBankPayView::bankName()
{
    if (!_bankName) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _bankName = new ui::Label();
        _bankName->setFont(look->midFont());
        _bankName->setTextColor(look->heavyTextColor());
        _bankName->setBackgroundColor(ui::Color::clear());
    }
    return _bankName;
}

ui::ImageView *ZQPBankPayView::bankArror()
{
    if (!_bankArror)
        _bankArror = new ui::ImageView(
            UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_arrow_next_gray")));
    return _bankArror;
}

ui::Label *ZQPBankPayView::titleLbl()
{
    if (!_titleLbl) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _titleLbl = new ui::Label();
        _titleLbl->setTextAlignment(ui::TextAlignment::Center);
        _titleLbl->setFont(look->midFont());
        _titleLbl->setTextColor(look->heavyTextColor());
        _titleLbl->setBackgroundColor(ui::Color::clear());
        // The width left between the two side insets of the alert, so the label measures its text
        // for the space it will have.
        _titleLbl->setPreferredMaxLayoutWidth(ZQPAlertViewController::kAlertWidth - 2 * kInset);
    }
    return _titleLbl;
}

ZQPPasswordView *ZQPBankPayView::passwordView()
{
    if (!_passwordView)
        _passwordView = new ZQPPasswordView();
    return _passwordView;
}

ui::View *ZQPBankPayView::inputBgView()
{
    if (!_inputBgView) {
        _inputBgView = new ui::View();
        _inputBgView->setCornerRadius(4);
        // Clipping makes the square corners of the code fields follow the box's rounded border.
        _inputBgView->setClipsToBounds(true);
        _inputBgView->setBorderWidth(0.5);
        _inputBgView->setBorderColor(ZQPUIApperance::shareInstance()->lightLineColor());
    }
    return _inputBgView;
}

// Common setup of the two code fields. The field is returned without a superview;
// updateConstraintsForPayType puts it in the input box.
ui::TextField *ZQPBankPayView::makeCodeField(const QString &placeholder)
{
    auto *field = new ui::TextField();
    // A blank view 5 points wide, used as padding so the text does not touch the box's border.
    field->setLeftView(new ui::View(ui::Rect(0, 0, 5, 35)));
    field->setLeftViewMode(ui::TextField::ViewMode::Always);
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setPlaceholder(placeholder);
    field->setFont(ZQPUIApperance::shareInstance()->midFont());
    return field;
}

ui::TextField *ZQPBankPayView::cvsTextField()
{
    if (!_cvsTextField) {
        _cvsTextField = makeCodeField(QStringLiteral("请输入卡校验码（卡背面末三位）"));
        // This line separates the field from the SMS field placed under it.
        UIViewZQCKBorders::zqck_addBottomBorderWithHeight(
            _cvsTextField, 0.5, ZQPUIApperance::shareInstance()->lightLineColor());
    }
    return _cvsTextField;
}

ui::TextField *ZQPBankPayView::smsTextField()
{
    if (!_smsTextField) {
        _smsTextField = makeCodeField(QStringLiteral("请输入短信验证码"));
        // As the right view, the button shares the field's life: it moves with the field through a
        // rebuild, count-down included, and is deleted with it.
        _smsTextField->setRightView(sendSMSBtn());
        _smsTextField->setRightViewMode(ui::TextField::ViewMode::Always);
    }
    return _smsTextField;
}

ZQPTimeDownButton *ZQPBankPayView::sendSMSBtn()
{
    if (!_sendSMSBtn) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _sendSMSBtn = new ZQPTimeDownButton();
        // Sized by frame, as no constraints are made for it; the height matches one code row.
        _sendSMSBtn->setFrame(ui::Rect(0, 0, 95, 35));
        _sendSMSBtn->setTitleColor(look->mainColor(), ui::Control::kNormal);
        _sendSMSBtn->titleLabel()->setFont(look->midFont());
        _sendSMSBtn->setTimeval(60);
        _sendSMSBtn->setTitle(QStringLiteral("获取验证码"), ui::Control::kNormal);
    }
    return _sendSMSBtn;
}

ui::Label *ZQPBankPayView::tipsLbl()
{
    if (!_tipsLbl) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _tipsLbl = new ui::Label();
        _tipsLbl->setFont(look->smallFont());
        _tipsLbl->setTextColor(look->heavyTextColor());
        _tipsLbl->setTextAlignment(ui::TextAlignment::Left);
        _tipsLbl->setBackgroundColor(ui::Color::clear());
    }
    return _tipsLbl;
}

ui::Button *ZQPBankPayView::tipsHelpBtn()
{
    if (!_tipsHelpBtn) {
        _tipsHelpBtn = new ui::Button(ui::Button::Type::Custom);
        _tipsHelpBtn->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_doubt_orange")),
            ui::Control::kNormal);
    }
    return _tipsHelpBtn;
}

// The title is left to setPayType, which picks it by mode. That method also deletes the button on
// each call, so an action added to it is lost at the next one and has to be added to the new
// button.
ui::Button *ZQPBankPayView::payBtn()
{
    if (!_payBtn) {
        _payBtn = new ui::Button(ui::Button::Type::Custom);
        _payBtn->setBackgroundColor(ZQPUIApperance::shareInstance()->mainColor());
        _payBtn->setCornerRadius(4);
        _payBtn->setClipsToBounds(true);
    }
    return _payBtn;
}

// Gives the next card empty fields. The input box holds no new ones until
// updateConstraintsForPayType runs again, normally through setPayType. An action added to the old
// count-down button must be added again to its successor.
void ZQPBankPayView::resetCodeFields()
{
    dropView(_cvsTextField);
    // The count-down button is the SMS field's right view and goes with it.
    dropView(_smsTextField);
}

// Rebuilds the panel even if the mode is unchanged. Going from the security code and SMS mode to
// the SMS mode keeps the typed SMS code, while the security code field waits outside the panel
// with its text. A null card leaves the bar without icon or name, and an unknown mode shows the
// bar alone.
void ZQPBankPayView::setPayType(qint64 payType, const std::shared_ptr<ZQPPayCardModel> &card)
{
    _payType = payType;
    _currCardModel = card;

    // The card bar and the code fields outlive the old content view.
    ui::View *bar = cardBtnView();
    // The bar sits in the old content view and the code fields in the old input box. Detaching
    // must come before the deletes below, which would otherwise take them along.
    bar->removeFromSuperview();
    if (_cvsTextField)
        _cvsTextField->removeFromSuperview();
    if (_smsTextField)
        _smsTextField->removeFromSuperview();
    // These constraints tie the old views to the card bar or to the panel itself, both of which
    // outlive them, so they are taken off explicitly before the views go.
    for (const ui::layout::ConstraintPtr &constraint : _payConstraints)
        constraint->uninstall();
    _payConstraints.clear();
    // Dropped one by one and not just through the content view: a getter may have made a part that
    // the old mode never added to it.
    dropView(_titleLbl);
    dropView(_inputBgView);
    dropView(_tipsHelpBtn);
    dropView(_tipsLbl);
    dropView(_payBtn);
    dropView(_passwordView);
    dropView(_contentView);

    ui::View *content = new ui::View(ui::Rect(), this);
    _contentView = content;
    content->setBackgroundColor(ui::Color::clear());
    // Pinning all four edges lets the content's height set the panel's, as each known mode ties
    // its last row to the content's bottom.
    _payConstraints
        = content->makeConstraints([this](ConstraintMaker &m) { m.edges().equalTo(this); });
    content->addSubview(bar);
    // Remade, not added to, because the bar comes back with the constraints that tied it to the
    // previous content view.
    bar->remakeConstraints([content](ConstraintMaker &m) {
        m.top().equalTo(content);
        m.leading().equalTo(content).offset(kInset);
        m.trailing().equalTo(content).offset(-kInset);
        m.height().equalTo(kRowHeight);
    });

    const QString iconUrl = card ? card->iconUrl : QString();
    // The icon view is reused, so without this the previous card's picture would stay for a card
    // that has no icon address.
    if (iconUrl.isEmpty())
        bankIcon()->setImage(ui::Image());
    else
        bankIcon()->setImageWithUrl(QUrl(iconUrl));
    bankName()->setText(
        card ? sys::format(QStringLiteral("%@ %@"), card->title, card->cardNo) : QString());

    // Adds the parts of the mode and sets their texts. The code fields are not added here: they go
    // into the input box, which updateConstraintsForPayType handles.
    switch (payType) {
    case kPayTypePassword:
        content->addSubview(titleLbl());
        content->addSubview(tipsLbl());
        content->addSubview(tipsHelpBtn());
        content->addSubview(passwordView());
        titleLbl()->setText(kPasswordTitle);
        tipsLbl()->setText(kPasswordNotice);
        break;
    case kPayTypeCvvAndSms:
    case kPayTypeSms:
        content->addSubview(inputBgView());
        content->addSubview(tipsLbl());
        content->addSubview(payBtn());
        tipsLbl()->setText(QStringLiteral(""));
        payBtn()->setTitle(kPayTitle, ui::Control::kNormal);
        break;
    case kPayTypeSetPassword:
        content->addSubview(tipsLbl());
        content->addSubview(tipsHelpBtn());
        content->addSubview(payBtn());
        tipsLbl()->setText(kSetPasswordNotice);
        payBtn()->setTitle(kSetPasswordTitle, ui::Control::kNormal);
        break;
    default:
        break;
    }
    // Comes after the parts are added, since a constraint between two views needs them in the same
    // view tree.
    updateConstraintsForPayType();
    layoutIfNeeded();
    // Focus moves after layout, when the password view has its place. The code modes leave it to
    // the user to tap a field.
    if (payType == kPayTypePassword)
        passwordView()->becomeFirstResponder();
}

// Expects the content view and the mode's parts to be newly made by setPayType: most constraints
// are added, not remade, so a second call on the same views would add them twice. Constraints to
// the card bar are also stored in _payConstraints, for the next rebuild to remove.
void ZQPBankPayView::updateConstraintsForPayType()
{
    ui::View *content = _contentView;
    ui::View *bar = cardBtnView();
    // Used by the two modes with a help button. Calling it in a code mode would make a button that
    // the mode does not show.
    const auto helpAfterNotice = [this] {
        ui::Label *notice = tipsLbl();
        tipsHelpBtn()->makeConstraints([notice](ConstraintMaker &m) {
            m.leading().equalTo(notice, Attr::Trailing).offset(2);
            m.centerY().equalTo(notice);
            m.width().equalTo(15);
            m.height().equalTo(15);
        });
    };
    switch (_payType) {
    case kPayTypePassword: {
        ui::Label *title = titleLbl();
        // Made apart from the title's other constraints so that just this one, which reaches the
        // surviving bar, is stored.
        for (const auto &c : title->makeConstraints(
                 [bar](ConstraintMaker &m) { m.top().equalTo(bar, Attr::Bottom); }))
            _payConstraints.push_back(c);
        title->makeConstraints([content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.trailing().equalTo(content).offset(-kInset);
            m.height().equalTo(kRowHeight);
        });
        ZQPPasswordView *password = passwordView();
        password->makeConstraints([title, content](ConstraintMaker &m) {
            m.top().equalTo(title, Attr::Bottom);
            m.leading().equalTo(content).offset(kInset);
            m.trailing().equalTo(content).offset(-kInset);
            m.height().equalTo(kRowHeight);
        });
        ui::Label *notice = tipsLbl();
        notice->setPreferredMaxLayoutWidth(ZQPAlertViewController::kAlertWidth - 2 * kInset);
        notice->makeConstraints([password, content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.height().equalTo(20);
            m.top().equalTo(password, Attr::Bottom).offset(5);
            // Closes the column and so fixes the height: bar 35, title 35, password 35, gap 5,
            // notice 20 and inset 10 make 140.
            m.bottom().equalTo(content).offset(-kInset);
        });
        helpAfterNotice();
        break;
    }
    case kPayTypeCvvAndSms:
    case kPayTypeSms: {
        const bool credit = _payType == kPayTypeCvvAndSms;
        ui::View *box = inputBgView();
        for (const auto &c : box->makeConstraints(
                 [bar](ConstraintMaker &m) { m.top().equalTo(bar, Attr::Bottom).offset(5); }))
            _payConstraints.push_back(c);
        box->makeConstraints([content, credit](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.trailing().equalTo(content).offset(-kInset);
            // With a security code the box is 70 high: that field takes 35, a gap of 1 follows,
            // and the SMS field gets the remaining 34. Without it the SMS field fills a box of 35.
            m.height().equalTo(credit ? 2 * kRowHeight : kRowHeight);
        });
        ui::TextField *sms = smsTextField();
        // A field kept from an earlier mode moves into the new box here with its text. That is
        // also why the fields use remakeConstraints: their old constraints refer to a box that is
        // gone.
        box->addSubview(sms);
        if (credit) {
            ui::TextField *cvv = cvsTextField();
            box->addSubview(cvv);
            cvv->remakeConstraints([box](ConstraintMaker &m) {
                m.top().equalTo(box);
                m.leading().equalTo(box);
                m.trailing().equalTo(box);
                m.height().equalTo(kRowHeight);
            });
            sms->remakeConstraints([box, cvv](ConstraintMaker &m) {
                m.top().equalTo(cvv, Attr::Bottom).offset(1);
                m.leading().equalTo(box);
                m.trailing().equalTo(box);
                m.bottom().equalTo(box);
            });
        } else {
            sms->remakeConstraints([box](ConstraintMaker &m) { m.edges().equalTo(box); });
        }
        ui::Label *notice = tipsLbl();
        // No height is set, so the notice takes what its text needs and the pay button below moves
        // with it.
        notice->makeConstraints([box, content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.top().equalTo(box, Attr::Bottom).offset(5);
        });
        payBtn()->makeConstraints([notice, content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.trailing().equalTo(content).offset(-kInset);
            m.top().equalTo(notice, Attr::Bottom).offset(5);
            m.height().equalTo(kRowHeight);
            // The panel comes to 130 plus the notice's height with one code row, or 165 plus it
            // with two.
            m.bottom().equalTo(content).offset(-kInset);
        });
        break;
    }
    case kPayTypeSetPassword: {
        ui::Label *notice = tipsLbl();
        for (const auto &c : notice->makeConstraints(
                 [bar](ConstraintMaker &m) { m.top().equalTo(bar, Attr::Bottom).offset(5); }))
            _payConstraints.push_back(c);
        notice->makeConstraints([content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.height().equalTo(20);
        });
        helpAfterNotice();
        payBtn()->makeConstraints([notice, content](ConstraintMaker &m) {
            m.leading().equalTo(content).offset(kInset);
            m.trailing().equalTo(content).offset(-kInset);
            m.top().equalTo(notice, Attr::Bottom).offset(5);
            m.height().equalTo(kRowHeight);
            // Here the column is bar 35, gap 5, notice 20, gap 5, button 35 and inset 10: 110 in
            // all.
            m.bottom().equalTo(content).offset(-kInset);
        });
        break;
    }
    default:
        break;
    }
}
