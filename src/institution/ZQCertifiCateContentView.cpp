/*
 * Lays out the rows and buttons that certification forms share, moves their texts to and from
 * request data, and passes taps on to a delegate. A form stacks its parts by y: each row builder
 * returns the y where the next part starts. Rows and views are null until built; the text
 * accessors tolerate that, while applyEditTo, placeBottomViewUnder and fillCommon need their views
 * to exist. The edit flag decides whether a tap on the type row or a picture reaches the delegate,
 * and applyEditTo makes the views match it. Submitting goes through judgeInfo first, so the
 * delegate gets a form only after that check returns no message.
 */
#include "institution/ZQCertifiCateContentView.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/ProgressHUD.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQBaseInputTextView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"

namespace {

constexpr double kCertFormRowHeight = 44;
constexpr double kCertFormBottomHeight = 130;
constexpr double kCertFormToastSeconds = 2;

}  // namespace

ZQCertifiCateContentView::ZQCertifiCateContentView(const ui::Rect &frame, ui::View *superview)
    : ZQKeyboardScrollView(frame, superview)
{ }

void ZQCertifiCateContentView::initDataWith(const sys::Value &data)
{
    Q_UNUSED(data);
}

// A fresh dictionary on each call, so what a caller adds does not carry over to the next one.
sys::DictionaryPtr ZQCertifiCateContentView::getParam()
{
    return sys::Dictionary::create();
}

// The row holds the only copy of the name: a name set before addLeadingRows has built the row is
// dropped.
void ZQCertifiCateContentView::setOrgName(const QString &orgName)
{
    if (_orgNameView)
        _orgNameView->setText(orgName);
}

void ZQCertifiCateContentView::clearInfo() { }

// Stores the flag and nothing more; the views follow once applyEditTo runs.
void ZQCertifiCateContentView::setIsEdit(bool isEdit)
{
    _isEdit = isEdit;
}

// Leaves the type row's text alone, so the id and the text shown for it have to be set together by
// the caller.
void ZQCertifiCateContentView::setCardTypeid(qint64 cardTypeid)
{
    _cardTypeid = cardTypeid;
}

QString ZQCertifiCateContentView::orgName() const
{
    return _orgNameView ? _orgNameView->text() : QString();
}

QString ZQCertifiCateContentView::companyName() const
{
    return _companyNameView ? _companyNameView->text() : QString();
}

void ZQCertifiCateContentView::setCompanyName(const QString &text)
{
    if (_companyNameView)
        _companyNameView->setText(text);
}

QString ZQCertifiCateContentView::realName() const
{
    return _realNameView ? _realNameView->text() : QString();
}

void ZQCertifiCateContentView::setRealName(const QString &text)
{
    if (_realNameView)
        _realNameView->setText(text);
}

QString ZQCertifiCateContentView::cardNumber() const
{
    return _cardNumberView ? _cardNumberView->text() : QString();
}

void ZQCertifiCateContentView::setCardNumber(const QString &text)
{
    if (_cardNumberView)
        _cardNumberView->setText(text);
}

QString ZQCertifiCateContentView::cardType() const
{
    return _cardTypeView ? _cardTypeView->text() : QString();
}

void ZQCertifiCateContentView::setCardType(const QString &text)
{
    if (_cardTypeView)
        _cardTypeView->setText(text);
}

// Two rows of 44: with y at 200 the type row sits at 200, the number row at 244, and 288 is
// returned.
double ZQCertifiCateContentView::addTypeAndNumberRows(
    double y, const QString &kind, const QString &numberTitle)
{
    _cardTypeKind = kind;
    _cardTypeView = addFormRow(y, QStringLiteral("证件类型"), QStringLiteral("请选择"));
    // The type is picked, not typed, so the row gets a tap of its own; typeSelect checks the edit
    // flag, which lets the recognizer stay attached while the form is read-only.
    auto *typeTap = new ui::TapGesture(_cardTypeView);
    typeTap->addTarget(this, [this](ui::GestureRecognizer *) { typeSelect(); });
    _cardTypeView->addGestureRecognizer(typeTap);
    _cardNumberView = addFormRow(
        y + kCertFormRowHeight, numberTitle, QStringLiteral("请与证件上的号码保持一致"));
    return y + 2 * kCertFormRowHeight;
}

// The explanation's height depends on the form's width, so the width must be set before this is
// called. If the label ends at 42, the rows start at 52, 96 and 140 and the result is 184.
double ZQCertifiCateContentView::addLeadingRows(const QString &realNameTitle)
{
    const double w = width() - 20;
    _explanationLabel = new ui::Label(ui::Rect(), this);
    _explanationLabel->setFont(ui::Font::system(13));
    _explanationLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _explanationLabel->setNumberOfLines(0);
    _explanationLabel->setText(kExplanationText);
    _explanationLabel->setFrame(ui::Rect(
        10, 10, w, NSStringutils::stringHeightWithFont(kExplanationText, ui::Font::system(13), w)));
    double y = _explanationLabel->frame().bottom() + 10;
    _orgNameView = addFormRow(y, QStringLiteral("机构名称"), QString());
    // The first argument also advances y, so the order of these calls is the order of the rows on
    // screen.
    _companyNameView = addFormRow(y += kCertFormRowHeight, QStringLiteral("公司名称"),
        QStringLiteral("请与证件上的名称保持一致"), kCompanyNameLimit);
    _realNameView = addFormRow(y += kCertFormRowHeight, realNameTitle,
        QStringLiteral("请与证件上的姓名保持一致"), kRealNameLimit);
    return y + kCertFormRowHeight;
}

ZQBaseInputTextView *ZQCertifiCateContentView::addFormRow(
    double y, const QString &title, const QString &placeHolder, qint64 limit)
{
    auto *row = new ZQBaseInputTextView(ui::Rect(0, y, width(), kCertFormRowHeight), this);
    row->setTitle(title);
    row->setPlaceHolder(placeHolder);
    row->setHasLine(true);
    row->setIsEnable(false);
    row->setLimitNumber(limit);
    return row;
}

// Created with height 0, since the height depends on the texts, the reason and the picture ratio.
// The form has to give the slot its contentHeight before anything is placed under it.
ZQCertificateImageView *ZQCertifiCateContentView::addSlot(
    double y, const QString &title, const QString &notice, const QString &sample)
{
    auto *slot = new ZQCertificateImageView(ui::Rect(0, y, width(), 0), this);
    slot->setBackgroundColor(ui::Color::whiteColor());
    slot->setTitle(title);
    slot->setNotice(notice);
    slot->setSampleImage(ui::Image::named(sample));
    slot->setDelegate(this);
    return slot;
}

// Inside the 130 high area, submit covers 10 to 54 and cancel 64 to 108, which leaves 22 below.
// The handlers call the virtual press methods, so a form that overrides them gets its own version.
void ZQCertifiCateContentView::addButtonArea()
{
    using namespace UIColorQMConstant;
    const double w = width();
    _bottomView = new ui::View(ui::Rect(0, 0, w, kCertFormBottomHeight), this);
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    _bottomView->setHidden(true);

    _sumitBtn = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _sumitBtn->setFrame(ui::Rect(15, 10, w - 30, 44));
    _sumitBtn->setTitle(QStringLiteral("提交认证资料"));
    _sumitBtn->setTitleColor(ui::Color::whiteColor());
    _sumitBtn->setTitleColor(zq_orange_200(), ui::Control::kDisabled);
    _sumitBtn->titleLabel()->setFont(ui::Font::system(17));
    _sumitBtn->setBackgroundColor(zq_orange_800());
    _sumitBtn->setCornerRadius(2);
    _sumitBtn->addTarget(
        this, [this](ui::Control *) { doneBtnPressed(); }, ui::Control::kTouchUpInside);

    _cancelBtn = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _cancelBtn->setFrame(ui::Rect(15, _sumitBtn->frame().bottom() + 10, w - 30, 44));
    _cancelBtn->setTitle(QStringLiteral("取消"));
    _cancelBtn->setTitleColor(zq_gray_500());
    _cancelBtn->titleLabel()->setFont(ui::Font::system(17));
    _cancelBtn->setBorderColor(zq_gray_300());
    _cancelBtn->setBorderWidth(1);
    _cancelBtn->setCornerRadius(2);
    _cancelBtn->addTarget(
        this, [this](ui::Control *) { cancleBtnPressed(); }, ui::Control::kTouchUpInside);
}

// Reads the slot's current frame, so it has to run again after the slot's height changes, for
// example when a reason is added.
void ZQCertifiCateContentView::placeBottomViewUnder(ui::View *slot)
{
    _bottomView->setFrame(ui::Rect(0, slot->frame().bottom(), width(), kCertFormBottomHeight));
}

// Call after placeBottomViewUnder, as the height while editing is taken from the button area. With
// a lowest slot ending at 700, the content is 730 high when read-only and 860 when editing,
// because the buttons add 130.
void ZQCertifiCateContentView::applyEditTo(ui::View *lowestSlot)
{
    const bool editing = isEdit();
    // The institution name is left out on purpose of the list and stays read-only in both modes.
    for (ZQBaseInputTextView *row : {_companyNameView, _realNameView, _cardNumberView})
        row->setIsEnable(editing);
    // This row stays disabled for typing and shows just its arrow; some forms do not have it.
    if (_cardTypeView)
        _cardTypeView->setIsNeedArrowView(editing);
    _bottomView->setHidden(!editing);
    const double lowest = editing ? _bottomView->frame().bottom() : lowestSlot->frame().bottom();
    setContentSize(ui::Size(width(), lowest + 30));
}

void ZQCertifiCateContentView::clearTexts()
{
    endEditing(true);
    setCompanyName(QString());
    setRealName(QString());
    setCardType(QString());
    setCardNumber(QString());
}

// All three are needed: the picture, the address and the id are stored apart, and clearing the
// address does not take the picture out of the view.
void ZQCertifiCateContentView::clearSlot(ZQCertificateImageView *slot)
{
    slot->setImage(ui::Image());
    slot->setImageUrl(QString());
    slot->setImageId(QString());
}

// The first photo slot must already be built, since a reason is written straight into it.
void ZQCertifiCateContentView::fillCommon(const sys::Value &data, const QString &numberKey)
{
    setCompanyName(textOf(data, kNameKey));
    setRealName(textOf(data, kContactsKey));
    setCardNumber(textOf(data, numberKey));
    const QString reason = textOf(data, kRejectReasonKey);
    // A blank reason is not passed on, because setReason would create the label and reserve its
    // spacing in the slot even for an empty text.
    if (!isBlank(reason))
        _handCardView->setReason(reason);
}

// Blank texts go in unchanged; completeness is the business of judgeInfo, not of this method.
sys::DictionaryPtr ZQCertifiCateContentView::commonParam(const QString &numberKey) const
{
    return sys::Dictionary::create({
        {kNameKey, companyName()},
        {kContactsKey, realName()},
        {numberKey, cardNumber()},
    });
}

// Without an id the key is left out altogether instead of being sent empty.
void ZQCertifiCateContentView::addStorageId(
    const sys::DictionaryPtr &param, const QString &key, const ZQCertificateImageView *slot)
{
    if (!slot->imageId().isEmpty())
        param->set(key, slot->imageId());
}

// The message decides the path: any text stops the submit, an empty one lets it go on. The toast
// goes on the superview so that it does not scroll with the form.
void ZQCertifiCateContentView::doneBtnPressed()
{
    const QString message = judgeInfo();
    if (!message.isEmpty()) {
        ProgressHUD::showMessage(message, superview(), kCertFormToastSeconds);
        return;
    }
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSumitInfoWith())
        d->sumitInfoWith(this);
}

// Leaves the texts, slots and edit flag as they are; resetting them is up to the delegate.
void ZQCertifiCateContentView::cancleBtnPressed()
{
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToCancelInfoWith())
        d->cancelInfoWith(this);
}

// Editing ends even on a read-only form, before the checks. The row is checked too because this
// method is public and may be called on a form without one.
void ZQCertifiCateContentView::typeSelect()
{
    endEditing(true);
    if (!isEdit() || !_cardTypeView)
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSelectCardTypeWith())
        d->selectCardTypeWith(_cardTypeView, this, _cardTypeKind);
}

// Checks run in the order of the rows, so the message points at the topmost gap: with the company
// filled in and both person and number blank, the person's message comes back.
QString ZQCertifiCateContentView::judgeTexts(
    const QString &realNameMissing, const QString &numberMissing) const
{
    if (isBlank(companyName()))
        return QStringLiteral("请填写公司名称");
    if (isBlank(realName()))
        return realNameMissing;
    if (_cardTypeView && isBlank(cardType()))
        return QStringLiteral("请选择证件类型");
    if (isBlank(cardNumber()))
        return numberMissing;
    return QString();
}

void ZQCertifiCateContentView::tapImageViewWith(ui::ImageView *, ZQCertificateImageView *cerView)
{
    endEditing(true);
    if (!isEdit())
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate();
        d && d->respondsToAddImageWithCerView())
        d->addImageWithCerView(cerView, this, slotIndex(cerView));
}

// A form with more than one slot overrides this so that the delegate can tell them apart.
qint64 ZQCertifiCateContentView::slotIndex(const ZQCertificateImageView *) const
{
    return 1;
}

// Either one is enough: stored pictures can come with an address, while an upload yields an id. A
// picture set by setImage alone still counts as empty.
bool ZQCertifiCateContentView::slotEmpty(const ZQCertificateImageView *slot)
{
    return isBlank(slot->imageUrl()) && isBlank(slot->imageId());
}

QString ZQCertifiCateContentView::textOf(const sys::Value &data, const QString &key)
{
    return NSStringutils::defaultString(NSDictionaryJsonObject::objectValueForKey(data, key), "");
}

bool ZQCertifiCateContentView::isBlank(const QString &text)
{
    return NSStringutils::isBlankString(sys::Value(text));
}
