/*
 * Builds the company form on the shared certificate form, adding a licence number row and one scan
 * slot. Both places that resize the slot then move the bottom view, so the layout below follows
 * its height.
 */
#include "institution/BusinessCertificateView.h"

#include "kit/ZQBaseInputTextView.h"

BusinessCertificateView::BusinessCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    const double y = addLeadingRows(QStringLiteral("法人姓名"));
    _cardNumberView = addFormRow(
        y, QStringLiteral("营业执照注册号"), QStringLiteral("请与证件上的号码保持一致"));
    _handCardView = addSlot(_cardNumberView->frame().bottom() + 10,
        QStringLiteral("上传营业执照扫描件"),
        QStringLiteral("提示:上传清晰彩色扫描件或者数码照，提高审核通过率"), kLicenceSampleName);
    // The slot takes its content height plus 15 before the bottom view is placed under it.
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight() + 15);
    _handCardView->setFrame(slot);
    addButtonArea();
    placeBottomViewUnder(_handCardView);
    updateISEdit();
}

void BusinessCertificateView::setIsEdit(bool isEdit)
{
    ZQCertifiCateContentView::setIsEdit(isEdit);
    updateISEdit();
}

void BusinessCertificateView::updateISEdit()
{
    applyEditTo(_handCardView);
}

void BusinessCertificateView::clearInfo()
{
    clearTexts();
    clearSlot(_handCardView);
}

void BusinessCertificateView::initDataWith(const sys::Value &data)
{
    fillCommon(data, kBizLicenseKey);
    // The scan is loaded from an address here, but getParam sends it back as a storage id under
    // another key.
    _handCardView->setImageUrl(textOf(data, kBizLicenseUrlKey));
    ui::Rect slot = _handCardView->frame();
    slot.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(slot);
    placeBottomViewUnder(_handCardView);
    // Measured last, since it depends on where the bottom view ended up.
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr BusinessCertificateView::getParam()
{
    sys::DictionaryPtr param = commonParam(kBizLicenseKey);
    addStorageId(param, kBizLicenseStorageIdKey, _handCardView);
    return param;
}

QString BusinessCertificateView::judgeInfo() const
{
    // Texts come before the scan; only the first gap is reported, and an empty string means none.
    if (const QString missing
        = judgeTexts(QStringLiteral("请填写法人姓名"), QStringLiteral("请填写营业执照号码"));
        !missing.isEmpty())
        return missing;
    return slotEmpty(_handCardView) ? QStringLiteral("请上传营业执照扫描件") : QString();
}
