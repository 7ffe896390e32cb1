/*
 * Builds the form as a column: text rows, the hand-held photo's slot, the document front's slot,
 * then the button area. setCardTypeid switches the type name and both samples together.
 * initDataWith and getParam share the number and type keys, but photos come in as URLs and go out
 * as storage ids.
 */
#include "institution/PersonalCertificateView.h"

#include "api/NSDictionaryJsonObject.h"
#include "kit/ZQBaseInputTextView.h"

PersonalCertificateView::PersonalCertificateView(const ui::Rect &frame, ui::View *superview)
    : ZQCertifiCateContentView(frame, superview)
{
    const double y = addTypeAndNumberRows(
        addLeadingRows(QStringLiteral("真实姓名")), kCardTypeList, QStringLiteral("证件号码"));
    // The type row stays empty until a type is set; the samples start as the identity card's.
    _handCardView = addSlot(y + 10, QStringLiteral("上传手持证件照"),
        QStringLiteral(
            "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认.提高审核通过率"),
        kIdCardHandSample);
    _handCardView->setTag(kHandCardTag);
    _handCardView->setImageAspectRatio(0.75f);
    // The 0 is only a starting place: stackSlots moves this slot under the hand-held one, so it
    // runs after both slots and the button area exist.
    _faceCardView = addSlot(0, QStringLiteral("上传证件正面照"),
        QStringLiteral(
            "提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认，提高审核通过率"),
        kIdCardFaceSample);
    _faceCardView->setTag(kFaceCardTag);
    addButtonArea();
    stackSlots();
    updateISEdit();
}

void PersonalCertificateView::stackSlots()
{
    ui::Rect hand = _handCardView->frame();
    // With the hand-held slot at 200 and both contents 180 high, the front slot starts at 380 and
    // is 195 high, ending at 575.
    hand.setHeight(_handCardView->contentHeight());
    _handCardView->setFrame(hand);
    _faceCardView->setFrame(
        ui::Rect(0, hand.bottom(), width(), _faceCardView->contentHeight() + 15));
    placeBottomViewUnder(_faceCardView);
}

void PersonalCertificateView::setSamples(bool idCard)
{
    _handCardView->setSampleImage(
        ui::Image::named(idCard ? kIdCardHandSample : kPassportHandSample));
    _faceCardView->setSampleImage(
        ui::Image::named(idCard ? kIdCardFaceSample : kPassportFaceSample));
}

void PersonalCertificateView::setCardTypeid(qint64 cardTypeid)
{
    ZQCertifiCateContentView::setCardTypeid(cardTypeid);
    // Anything but 1 counts as a passport, including the 0 that initDataWith passes when the data
    // has no type.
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
    applyEditTo(_faceCardView);
}

void PersonalCertificateView::clearInfo()
{
    clearTexts();
    clearSlot(_handCardView);
    clearSlot(_faceCardView);
}

void PersonalCertificateView::initDataWith(const sys::Value &data)
{
    fillCommon(data, kIdCardKey);
    setCardTypeid(NSDictionaryJsonObject::intValueForkey(data, kIdCardTypeKey, 0));
    _handCardView->setImageUrl(textOf(data, kIdCardManUrlKey));
    _faceCardView->setImageUrl(textOf(data, kIdCardUrlKey));
    stackSlots();
    // Measured after stackSlots, which has just moved the button area.
    setContentSize(ui::Size(width(), _bottomView->frame().bottom() + 30));
}

sys::DictionaryPtr PersonalCertificateView::getParam()
{
    sys::DictionaryPtr param = commonParam(kIdCardKey);
    param->set(kIdCardTypeKey, cardTypeid());
    addStorageId(param, kIdCardManStorageIdKey, _handCardView);
    addStorageId(param, kIdCardStorageIdKey, _faceCardView);
    return param;
}

QString PersonalCertificateView::judgeInfo() const
{
    // Texts are checked before photos and the first gap is returned; an empty string means the
    // form is complete.
    if (const QString missing
        = judgeTexts(QStringLiteral("请填写真实姓名"), QStringLiteral("请填写证件号码"));
        !missing.isEmpty())
        return missing;
    if (slotEmpty(_handCardView))
        return QStringLiteral("请上传手持证件照");
    return slotEmpty(_faceCardView) ? QStringLiteral("请上传证件照正面照") : QString();
}

qint64 PersonalCertificateView::slotIndex(const ZQCertificateImageView *slot) const
{
    // The hand-held slot's 101 becomes 1 and the front's 102 becomes 2.
    return slot->tag() - 100;
}
