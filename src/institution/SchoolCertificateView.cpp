/*
 * Adds a single scan slot to the shared certificate form and keeps it in step with the certificate
 * kind and the edit mode. Saved data comes in through initDataWith() and goes out through
 * getParam(), which does no checking of its own; judgeInfo() is the separate check and returns an
 * empty string when nothing is missing.
 */
#include "institution/SchoolCertificateView.h"

#include "api/NSDictionaryJsonObject.h"
#include "kit/ZQBaseInputTextView.h"

SchoolCertificateView::SchoolCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    const double y = addTypeAndNumberRows(
        addLeadingRows(QStringLiteral("法人姓名")), kCardTypeList, QStringLiteral("证件号码"));
    _handCardView = addSlot(y + 10, QStringLiteral("上传证件扫描件"),
        QStringLiteral(
            "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认.提高审核通过率"),
        kLicenceSampleName);
    // The slot's content height can be asked only once it exists, so the frame is corrected here,
    // before the bottom view is placed under it.
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight() + 15);
    _handCardView->setFrame(slot);
    addButtonArea();
    placeBottomViewUnder(_handCardView);
    updateISEdit();
}

void SchoolCertificateView::setCardTypeid(qint64 cardTypeid)
{
    ZQCertifiCateContentView::setCardTypeid(cardTypeid);
    // The id decides both the name and the sample picture: 1 gives the licence, while 0 or 2 gives
    // the organisation code certificate.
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
    applyEditTo(_handCardView);
}

void SchoolCertificateView::clearInfo()
{
    clearTexts();
    clearSlot(_handCardView);
}

void SchoolCertificateView::initDataWith(const sys::Value &data)
{
    fillCommon(data, kSchLicenseKey);
    // Data without a kind counts as 0 and so shows the organisation code certificate.
    setCardTypeid(NSDictionaryJsonObject::intValueForkey(data, kSchLicenseTypeKey, 0));
    _handCardView->setImageUrl(textOf(data, kSchLicenseUrlKey));
    // The slot is measured again after its image is set; the bottom view and then the content size
    // depend on the result. With the bottom view ending at 600, the content is 630 high.
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(slot);
    placeBottomViewUnder(_handCardView);
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr SchoolCertificateView::getParam()
{
    sys::DictionaryPtr param = commonParam(kSchLicenseKey);
    param->set(kSchLicenseTypeKey, cardTypeid());
    addStorageId(param, kSchLicenseStorageIdKey, _handCardView);
    return param;
}

QString SchoolCertificateView::judgeInfo() const
{
    // The texts are checked before the scan, so one message is returned at a time.
    if (const QString missing
        = judgeTexts(QStringLiteral("请填写法人姓名"), QStringLiteral("请填写证件号码"));
        !missing.isEmpty())
        return missing;
    return slotEmpty(_handCardView) ? QStringLiteral("请上传证件扫描件") : QString();
}
