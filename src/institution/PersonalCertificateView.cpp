#include "institution/PersonalCertificateView.h"

#include "api/NSDictionaryJsonObject.h"
#include "kit/ZQBaseInputTextView.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Label.h"

PersonalCertificateView::PersonalCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    _explanationLabel = addExplanation(kExplanationText);
    double y = _explanationLabel->frame().bottom() + 10;
    _orgNameView = addFormRow(y, QStringLiteral("机构名称"), QString());
    _companyNameView = addFormRow(y += 44, QStringLiteral("公司名称"),
        QStringLiteral("请与证件上的名称保持一致"), kCompanyNameLimit);
    _realNameView = addFormRow(y += 44, QStringLiteral("真实姓名"),
        QStringLiteral("请与证件上的姓名保持一致"), kRealNameLimit);
    _cardTypeView = addFormRow(y += 44, QStringLiteral("证件类型"), QStringLiteral("请选择"));
    auto *typeTap = new ui::TapGesture(_cardTypeView);
    typeTap->addTarget(this, [this](ui::GestureRecognizer *) { typeSelect(); });
    _cardTypeView->addGestureRecognizer(typeTap);
    _cardNumberView = addFormRow(
        y += 44, QStringLiteral("证件号码"), QStringLiteral("请与证件上的号码保持一致"));

    _handCardView = addSlot(kHandCardTag, QStringLiteral("上传手持证件照"),
        QStringLiteral(
            "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认.提高审核通过率"));
    _handCardView->setImageAspectRatio(0.75f);
    _faceCardView = addSlot(kFaceCardTag, QStringLiteral("上传证件正面照"),
        QStringLiteral(
            "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认，提高审核通过率"));
    // The type row stays empty until a type is set; the samples start as the identity card's.
    setSamples(true);
    _handCardView->setFrame(ui::Rect(0, _cardNumberView->frame().bottom() + 10, width(), 0));
    _bottomView = addButtonArea(
        [this] { doneBtnPressed(); }, [this] { cancleBtnPressed(); }, &_sumitBtn, &_cancelBtn);
    stackSlots();
    updateISEdit();
}

ZQCertificateImageView *PersonalCertificateView::addSlot(
    int tag, const QString &title, const QString &notice)
{
    auto *slot = new ZQCertificateImageView(ui::Rect(0, 0, width(), 0), this);
    slot->setTag(tag);
    slot->setBackgroundColor(ui::Color::whiteColor());
    slot->setTitle(title);
    slot->setNotice(notice);
    slot->setDelegate(this);
    return slot;
}

void PersonalCertificateView::stackSlots()
{
    ui::Rect hand = _handCardView->frame();
    hand.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(hand);
    _faceCardView->setFrame(
        ui::Rect(0, hand.bottom(), width(), _faceCardView->contentHeight() + 15));
    _bottomView->setFrame(ui::Rect(0, _faceCardView->frame().bottom(), width(), 130));
}

void PersonalCertificateView::setSamples(bool idCard)
{
    _handCardView->setSampleImage(
        ui::Image::named(idCard ? kIdCardHandSample : kPassportHandSample));
    _faceCardView->setSampleImage(
        ui::Image::named(idCard ? kIdCardFaceSample : kPassportFaceSample));
}

QString PersonalCertificateView::orgName() const
{
    return _orgNameView->text();
}

void PersonalCertificateView::setOrgName(const QString &orgName)
{
    _orgNameView->setText(orgName);
}

QString PersonalCertificateView::companyName() const
{
    return _companyNameView->text();
}

void PersonalCertificateView::setCompanyName(const QString &text)
{
    _companyNameView->setText(text);
}

QString PersonalCertificateView::realName() const
{
    return _realNameView->text();
}

void PersonalCertificateView::setRealName(const QString &text)
{
    _realNameView->setText(text);
}

QString PersonalCertificateView::cardType() const
{
    return _cardTypeView->text();
}

void PersonalCertificateView::setCardType(const QString &text)
{
    _cardTypeView->setText(text);
}

QString PersonalCertificateView::cardNumber() const
{
    return _cardNumberView->text();
}

void PersonalCertificateView::setCardNumber(const QString &text)
{
    _cardNumberView->setText(text);
}

void PersonalCertificateView::setCardTypeid(qint64 cardTypeid)
{
    ZQCertifiCateContentView::setCardTypeid(cardTypeid);
    const bool idCard = cardTypeid == kIdCardTypeId;
    setCardType(idCard ? kIdCardTypeName : kPassportTypeName);
    setSamples(idCard);
}

void PersonalCertificateView::setIsEdit(bool isEdit)
{
    ZQCertifiCateContentView::setIsEdit(isEdit);
    updateISEdit();
}

void PersonalCertificateView::updateISEdit()
{
    const bool editing = isEdit();
    for (ZQBaseInputTextView *row : {_companyNameView, _realNameView, _cardNumberView})
        row->setIsEnable(editing);
    _cardTypeView->setIsNeedArrowView(editing);
    _bottomView->setHidden(!editing);
    const double lowest = editing ? _bottomView->frame().bottom() : _faceCardView->frame().bottom();
    setContentSize(ui::Size(width(), lowest + 30));
}

void PersonalCertificateView::clearInfo()
{
    endEditing(true);
    setCompanyName(QString());
    setRealName(QString());
    setCardType(QString());
    setCardNumber(QString());
    for (ZQCertificateImageView *slot : {_handCardView, _faceCardView}) {
        slot->setImage(ui::Image());
        slot->setImageUrl(QString());
        // A picture uploaded before the clearing must not be submitted with the new data.
        slot->setImageId(QString());
    }
}

void PersonalCertificateView::initDataWith(const sys::Value &data)
{
    setCompanyName(textOf(data, kNameKey));
    setRealName(textOf(data, kContactsKey));
    setCardNumber(textOf(data, kIdCardKey));
    setCardTypeid(NSDictionaryJsonObject::intValueForkey(data, kIdCardTypeKey, 0));
    _handCardView->setImageUrl(textOf(data, kIdCardManUrlKey));
    _faceCardView->setImageUrl(textOf(data, kIdCardUrlKey));
    const QString reason = textOf(data, kRejectReasonKey);
    if (!isBlank(reason))
        _handCardView->setReason(reason);
    stackSlots();
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr PersonalCertificateView::getParam()
{
    sys::DictionaryPtr param = sys::Dictionary::create({
        {kNameKey, companyName()},
        {kContactsKey, realName()},
        {kIdCardKey, cardNumber()},
        {kIdCardTypeKey, cardTypeid()},
    });
    if (!_handCardView->imageId().isEmpty())
        param->set(kIdCardManStorageIdKey, _handCardView->imageId());
    if (!_faceCardView->imageId().isEmpty())
        param->set(kIdCardStorageIdKey, _faceCardView->imageId());
    return param;
}

QString PersonalCertificateView::judgeInfo() const
{
    if (isBlank(companyName()))
        return QStringLiteral("请填写公司名称");
    if (isBlank(realName()))
        return QStringLiteral("请填写真实姓名");
    if (isBlank(cardType()))
        return QStringLiteral("请选择证件类型");
    if (isBlank(cardNumber()))
        return QStringLiteral("请填写证件号码");
    if (isBlank(_handCardView->imageUrl()) && isBlank(_handCardView->imageId()))
        return QStringLiteral("请上传手持证件照");
    if (isBlank(_faceCardView->imageUrl()) && isBlank(_faceCardView->imageId()))
        return QStringLiteral("请上传证件照正面照");
    return QString();
}

void PersonalCertificateView::typeSelect()
{
    endEditing(true);
    if (!isEdit())
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSelectCardTypeWith())
        d->selectCardTypeWith(_cardTypeView, this, kCardTypeList);
}

void PersonalCertificateView::tapImageViewWith(ui::ImageView *, ZQCertificateImageView *cerView)
{
    reportImageTap(cerView, cerView->tag() - 100);
}

void PersonalCertificateView::imageSelected(ZQCertificateImageView *) { }

void PersonalCertificateView::doneBtnPressed()
{
    submitUnlessMissing(judgeInfo());
}

void PersonalCertificateView::cancleBtnPressed()
{
    reportCancel();
}
