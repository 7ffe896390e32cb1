#include "institution/BusinessCertificateView.h"

#include "kit/ZQBaseInputTextView.h"
#include "ui/Button.h"
#include "ui/Label.h"

BusinessCertificateView::BusinessCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    _explanationLabel = addExplanation(kExplanationText);
    double y = _explanationLabel->frame().bottom() + 10;
    _orgNameView = addFormRow(y, QStringLiteral("机构名称"), QString());
    _companyNameView = addFormRow(y += 44, QStringLiteral("公司名称"),
        QStringLiteral("请与证件上的名称保持一致"), kCompanyNameLimit);
    _realNameView = addFormRow(y += 44, QStringLiteral("法人姓名"),
        QStringLiteral("请与证件上的姓名保持一致"), kRealNameLimit);
    _cardNumberView = addFormRow(
        y += 44, QStringLiteral("营业执照注册号"), QStringLiteral("请与证件上的号码保持一致"));

    _handCardView = new ZQCertificateImageView(
        ui::Rect(0, _cardNumberView->frame().bottom() + 10, width(), 0), this);
    _handCardView->setBackgroundColor(ui::Color::whiteColor());
    _handCardView->setTitle(QStringLiteral("上传营业执照扫描件"));
    _handCardView->setNotice(QStringLiteral("提示:上传清晰彩色扫描件或者数码照，提高审核通过率"));
    _handCardView->setSampleImage(ui::Image::named(kLicenceSampleName));
    _handCardView->setDelegate(this);
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight() + 15);
    _handCardView->setFrame(slot);
    _bottomView = addButtonArea(
        [this] { doneBtnPressed(); }, [this] { cancleBtnPressed(); }, &_sumitBtn, &_cancelBtn);
    placeBottomView();
    updateISEdit();
}

void BusinessCertificateView::placeBottomView()
{
    _bottomView->setFrame(ui::Rect(0, _handCardView->frame().bottom(), width(), 130));
}

QString BusinessCertificateView::orgName() const
{
    return _orgNameView->text();
}

void BusinessCertificateView::setOrgName(const QString &orgName)
{
    _orgNameView->setText(orgName);
}

QString BusinessCertificateView::companyName() const
{
    return _companyNameView->text();
}

void BusinessCertificateView::setCompanyName(const QString &text)
{
    _companyNameView->setText(text);
}

QString BusinessCertificateView::realName() const
{
    return _realNameView->text();
}

void BusinessCertificateView::setRealName(const QString &text)
{
    _realNameView->setText(text);
}

QString BusinessCertificateView::cardNumber() const
{
    return _cardNumberView->text();
}

void BusinessCertificateView::setCardNumber(const QString &text)
{
    _cardNumberView->setText(text);
}

void BusinessCertificateView::setIsEdit(bool isEdit)
{
    ZQCertifiCateContentView::setIsEdit(isEdit);
    updateISEdit();
}

void BusinessCertificateView::updateISEdit()
{
    const bool editing = isEdit();
    for (ZQBaseInputTextView *row : {_companyNameView, _realNameView, _cardNumberView})
        row->setIsEnable(editing);
    _bottomView->setHidden(!editing);
    const double lowest = editing ? _bottomView->frame().bottom() : _handCardView->frame().bottom();
    setContentSize(ui::Size(width(), lowest + 30));
}

void BusinessCertificateView::clearInfo()
{
    endEditing(true);
    setCompanyName(QString());
    setRealName(QString());
    setCardNumber(QString());
    _handCardView->setImage(ui::Image());
    _handCardView->setImageUrl(QString());
    // A scan uploaded before the clearing must not be submitted with the new data.
    _handCardView->setImageId(QString());
}

void BusinessCertificateView::initDataWith(const sys::Value &data)
{
    setCompanyName(textOf(data, kNameKey));
    setRealName(textOf(data, kContactsKey));
    setCardNumber(textOf(data, kBizLicenseKey));
    _handCardView->setImageUrl(textOf(data, kBizLicenseUrlKey));
    const QString reason = textOf(data, kRejectReasonKey);
    if (!isBlank(reason))
        _handCardView->setReason(reason);
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(slot);
    placeBottomView();
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr BusinessCertificateView::getParam()
{
    sys::DictionaryPtr param = sys::Dictionary::create({
        {kNameKey, companyName()},
        {kContactsKey, realName()},
        {kBizLicenseKey, cardNumber()},
    });
    if (!_handCardView->imageId().isEmpty())
        param->set(kBizLicenseStorageIdKey, _handCardView->imageId());
    return param;
}

QString BusinessCertificateView::judgeInfo() const
{
    if (isBlank(companyName()))
        return QStringLiteral("请填写公司名称");
    if (isBlank(realName()))
        return QStringLiteral("请填写法人姓名");
    if (isBlank(cardNumber()))
        return QStringLiteral("请填写营业执照号码");
    if (isBlank(_handCardView->imageUrl()) && isBlank(_handCardView->imageId()))
        return QStringLiteral("请上传营业执照扫描件");
    return QString();
}

void BusinessCertificateView::tapImageViewWith(ui::ImageView *, ZQCertificateImageView *cerView)
{
    reportImageTap(cerView, kHandCardIndex);
}

void BusinessCertificateView::imageSelected(ZQCertificateImageView *) { }

void BusinessCertificateView::doneBtnPressed()
{
    submitUnlessMissing(judgeInfo());
}

void BusinessCertificateView::cancleBtnPressed()
{
    reportCancel();
}
