#include "institution/SchoolCertificateView.h"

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

constexpr double kSchoolRowHeight = 44;
constexpr double kSchoolBottomHeight = 130;
constexpr double kSchoolToastSeconds = 2;

QString schoolText(const sys::Value &data, const QString &key)
{
    return NSStringutils::defaultString(NSDictionaryJsonObject::objectValueForKey(data, key), "");
}

bool schoolBlank(const QString &text)
{
    return NSStringutils::isBlankString(sys::Value(text));
}

}  // namespace

SchoolCertificateView::SchoolCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    using namespace UIColorQMConstant;
    const double w = frame.width();
    _explanationLabel = new ui::Label(ui::Rect(), this);
    _explanationLabel->setFont(ui::Font::system(13));
    _explanationLabel->setTextColor(zq_gray_500());
    _explanationLabel->setNumberOfLines(0);
    _explanationLabel->setText(kExplanationText);
    _explanationLabel->setFrame(ui::Rect(10, 10, w - 20,
        NSStringutils::stringHeightWithFont(kExplanationText, ui::Font::system(13), w - 20)));

    double y = _explanationLabel->frame().bottom() + 10;
    _orgNameView = addRow(y, QStringLiteral("机构名称"), QString());
    _companyNameView = addRow(y += kSchoolRowHeight, QStringLiteral("公司名称"),
        QStringLiteral("请与证件上的名称保持一致"));
    _companyNameView->setLimitNumber(kCompanyNameLimit);
    _realNameView = addRow(y += kSchoolRowHeight, QStringLiteral("法人姓名"),
        QStringLiteral("请与证件上的姓名保持一致"));
    _realNameView->setLimitNumber(kRealNameLimit);
    _cardTypeView
        = addRow(y += kSchoolRowHeight, QStringLiteral("证件类型"), QStringLiteral("请选择"));
    auto *typeTap = new ui::TapGesture(_cardTypeView);
    typeTap->addTarget(this, [this](ui::GestureRecognizer *) { typeSelect(); });
    _cardTypeView->addGestureRecognizer(typeTap);
    _cardNumberView = addRow(y += kSchoolRowHeight, QStringLiteral("证件号码"),
        QStringLiteral("请与证件上的号码保持一致"));

    _handCardView = new ZQCertificateImageView(
        ui::Rect(0, _cardNumberView->frame().bottom() + 10, w, 0), this);
    _handCardView->setBackgroundColor(ui::Color::whiteColor());
    _handCardView->setTitle(QStringLiteral("上传证件扫描件"));
    _handCardView->setNotice(QStringLiteral(
        "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认.提高审核通过率"));
    _handCardView->setSampleImage(ui::Image::named(kLicenceSampleName));
    _handCardView->setDelegate(this);
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight() + 15);
    _handCardView->setFrame(slot);
    updateISEdit();
}

ZQBaseInputTextView *SchoolCertificateView::addRow(
    double y, const QString &title, const QString &placeHolder)
{
    auto *row = new ZQBaseInputTextView(ui::Rect(0, y, width(), kSchoolRowHeight), this);
    row->setTitle(title);
    row->setPlaceHolder(placeHolder);
    row->setHasLine(true);
    row->setIsEnable(false);
    return row;
}

ui::View *SchoolCertificateView::bottomView()
{
    if (_bottomView)
        return _bottomView;
    using namespace UIColorQMConstant;
    const double w = width();
    _bottomView = new ui::View(ui::Rect(), this);
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    _bottomView->setHidden(true);
    placeBottomView();

    _sumitBtn = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _sumitBtn->setFrame(ui::Rect(15, 10, w - 30, 44));
    _sumitBtn->setTitle(kSubmitTitle);
    _sumitBtn->setTitleColor(ui::Color::whiteColor());
    _sumitBtn->setTitleColor(zq_orange_200(), ui::Control::kDisabled);
    _sumitBtn->titleLabel()->setFont(ui::Font::system(17));
    _sumitBtn->setBackgroundColor(zq_orange_800());
    _sumitBtn->setCornerRadius(2);
    _sumitBtn->addTarget(
        this, [this](ui::Control *) { doneBtnPressed(); }, ui::Control::kTouchUpInside);

    _cancelBtn = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _cancelBtn->setFrame(ui::Rect(15, _sumitBtn->frame().bottom() + 10, w - 30, 44));
    _cancelBtn->setTitle(kCancelTitle);
    _cancelBtn->setTitleColor(zq_gray_500());
    _cancelBtn->titleLabel()->setFont(ui::Font::system(17));
    _cancelBtn->setBorderColor(zq_gray_300());
    _cancelBtn->setBorderWidth(1);
    _cancelBtn->setCornerRadius(2);
    _cancelBtn->addTarget(
        this, [this](ui::Control *) { cancleBtnPressed(); }, ui::Control::kTouchUpInside);
    return _bottomView;
}

ui::Button *SchoolCertificateView::sumitBtn()
{
    bottomView();
    return _sumitBtn;
}

ui::Button *SchoolCertificateView::cancelBtn()
{
    bottomView();
    return _cancelBtn;
}

void SchoolCertificateView::placeBottomView()
{
    _bottomView->setFrame(
        ui::Rect(0, _handCardView->frame().bottom(), width(), kSchoolBottomHeight));
}

QString SchoolCertificateView::orgName() const
{
    return _orgNameView->text();
}

void SchoolCertificateView::setOrgName(const QString &orgName)
{
    _orgNameView->setText(orgName);
}

QString SchoolCertificateView::companyName() const
{
    return _companyNameView->text();
}

void SchoolCertificateView::setCompanyName(const QString &text)
{
    _companyNameView->setText(text);
}

QString SchoolCertificateView::realName() const
{
    return _realNameView->text();
}

void SchoolCertificateView::setRealName(const QString &text)
{
    _realNameView->setText(text);
}

QString SchoolCertificateView::cardType() const
{
    return _cardTypeView->text();
}

void SchoolCertificateView::setCardType(const QString &text)
{
    _cardTypeView->setText(text);
}

QString SchoolCertificateView::cardNumber() const
{
    return _cardNumberView->text();
}

void SchoolCertificateView::setCardNumber(const QString &text)
{
    _cardNumberView->setText(text);
}

void SchoolCertificateView::setCardTypeid(qint64 cardTypeid)
{
    ZQCertifiCateContentView::setCardTypeid(cardTypeid);
    const bool licence = cardTypeid == kLicenceTypeId;
    setCardType(licence ? kLicenceTypeName : kOrganizationCodeTypeName);
    _handCardView->setSampleImage(
        ui::Image::named(licence ? kLicenceSampleName : kOrganizationCodeSampleName));
}

void SchoolCertificateView::setIsEdit(bool isEdit)
{
    ZQCertifiCateContentView::setIsEdit(isEdit);
    updateISEdit();
}

void SchoolCertificateView::updateISEdit()
{
    const bool editing = isEdit();
    for (ZQBaseInputTextView *row : {_companyNameView, _realNameView, _cardNumberView})
        row->setIsEnable(editing);
    _cardTypeView->setIsNeedArrowView(editing);
    ui::View *bottom = bottomView();
    bottom->setHidden(!editing);
    const double lowest = editing ? bottom->frame().bottom() : _handCardView->frame().bottom();
    setContentSize(ui::Size(width(), lowest + 30));
}

void SchoolCertificateView::clearInfo()
{
    endEditing(true);
    setCompanyName(QString());
    setRealName(QString());
    setCardType(QString());
    setCardNumber(QString());
    _handCardView->setImage(ui::Image());
    _handCardView->setImageUrl(QString());
    // A picture uploaded before the clearing must not be submitted with the new data.
    _handCardView->setImageId(QString());
}

void SchoolCertificateView::initDataWith(const sys::Value &data)
{
    setCompanyName(schoolText(data, kNameKey));
    setRealName(schoolText(data, kContactsKey));
    setCardNumber(schoolText(data, kSchLicenseKey));
    setCardTypeid(NSDictionaryJsonObject::intValueForkey(data, kSchLicenseTypeKey, 0));
    _handCardView->setImageUrl(schoolText(data, kSchLicenseUrlKey));
    const QString reason = schoolText(data, kRejectReasonKey);
    if (!schoolBlank(reason))
        _handCardView->setReason(reason);
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(slot);
    placeBottomView();
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr SchoolCertificateView::getParam()
{
    sys::DictionaryPtr param = sys::Dictionary::create({
        {kNameKey, companyName()},
        {kSchLicenseTypeKey, cardTypeid()},
        {kContactsKey, realName()},
        {kSchLicenseKey, cardNumber()},
    });
    if (!_handCardView->imageId().isEmpty())
        param->set(kSchLicenseStorageIdKey, _handCardView->imageId());
    return param;
}

QString SchoolCertificateView::judgeInfo() const
{
    if (schoolBlank(companyName()))
        return QStringLiteral("请填写公司名称");
    if (schoolBlank(realName()))
        return QStringLiteral("请填写法人姓名");
    if (schoolBlank(cardType()))
        return QStringLiteral("请选择证件类型");
    if (schoolBlank(cardNumber()))
        return QStringLiteral("请填写证件号码");
    if (schoolBlank(_handCardView->imageUrl()) && schoolBlank(_handCardView->imageId()))
        return QStringLiteral("请上传证件扫描件");
    return QString();
}

void SchoolCertificateView::typeSelect()
{
    endEditing(true);
    if (!isEdit())
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSelectCardTypeWith())
        d->selectCardTypeWith(_cardTypeView, this, kCardTypeList);
}

void SchoolCertificateView::tapImageViewWith(ui::ImageView *, ZQCertificateImageView *cerView)
{
    endEditing(true);
    if (!isEdit())
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate();
        d && d->respondsToAddImageWithCerView())
        d->addImageWithCerView(cerView, this, kHandCardIndex);
}

void SchoolCertificateView::imageSelected(ZQCertificateImageView *) { }

void SchoolCertificateView::doneBtnPressed()
{
    const QString message = judgeInfo();
    if (!message.isEmpty()) {
        ProgressHUD::showMessage(message, superview(), kSchoolToastSeconds);
        return;
    }
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSumitInfoWith())
        d->sumitInfoWith(this);
}

void SchoolCertificateView::cancleBtnPressed()
{
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToCancelInfoWith())
        d->cancelInfoWith(this);
}
