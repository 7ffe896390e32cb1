// The form with which an institution certifies itself through a person: the person's name,
// the kind and number of the identity document, a hand-held photo and the document's front.
#pragma once

#include "institution/ZQCertifiCateContentView.h"

class PersonalCertificateView : public ZQCertifiCateContentView {
    Q_OBJECT
public:
    static inline const QString kCardTypeList = QStringLiteral("id");
    static inline const QString kIdCardTypeName = QStringLiteral("中国大陆身份证");
    static inline const QString kPassportTypeName = QStringLiteral("护照");
    static inline const QString kIdCardHandSample = QStringLiteral("img_idcard");
    static inline const QString kIdCardFaceSample = QStringLiteral("img_id");
    static inline const QString kPassportHandSample = QStringLiteral("img_passport1");
    static inline const QString kPassportFaceSample = QStringLiteral("img_passport2");
    // cardTypeid of the mainland identity card; any other value is the passport.
    static constexpr qint64 kIdCardTypeId = 1;
    // The slots' tags; a tapped slot is reported under its tag minus 100.
    static constexpr int kHandCardTag = 101;
    static constexpr int kFaceCardTag = 102;

    // Keys of the certification data and of the saved parameters.
    static inline const QString kIdCardKey = QStringLiteral("idCard");
    static inline const QString kIdCardTypeKey = QStringLiteral("idCardType");
    static inline const QString kIdCardManUrlKey = QStringLiteral("idCardManUrl");
    static inline const QString kIdCardUrlKey = QStringLiteral("idCardUrl");
    static inline const QString kIdCardManStorageIdKey = QStringLiteral("idCardManStorageId");
    static inline const QString kIdCardStorageIdKey = QStringLiteral("idCardStorageId");

    explicit PersonalCertificateView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void initDataWith(const sys::Value &data) override;
    [[nodiscard]] sys::DictionaryPtr getParam() override;
    void clearInfo() override;
    void setIsEdit(bool isEdit) override;
    void setCardTypeid(qint64 cardTypeid) override;
    [[nodiscard]] QString judgeInfo() const override;

    // Rows enabled, the type arrow, the buttons and the content height by the mode.
    void updateISEdit();

    ZQCertificateImageView *faceCardView() const { return _faceCardView; }

protected:
    [[nodiscard]] qint64 slotIndex(const ZQCertificateImageView *slot) const override;

private:
    // The two slots and the button area one under the other, from the hand-held slot's place.
    void stackSlots();
    void setSamples(bool idCard);

    ZQCertificateImageView *_faceCardView;
};
