// The form with which an institution certifies itself through a person: the person's name,
// the kind and number of the identity document, a hand-held photo and the document's front.
#pragma once

#include "institution/ZQCertifiCateContentView.h"
#include "institution/ZQCertificateImageView.h"

class PersonalCertificateView : public ZQCertifiCateContentView,
                                public ZQCertificateImageViewDelegate {
    Q_OBJECT
public:
    static inline const QString kExplanationText
        = QStringLiteral("请从以上认证方式中选择一种进行认证。认证通过后可以对认证资料进行修改，也"
                         "可以更改认证类型。");
    static inline const QString kCardTypeList = QStringLiteral("id");
    static inline const QString kIdCardTypeName = QStringLiteral("中国大陆身份证");
    static inline const QString kPassportTypeName = QStringLiteral("护照");
    static inline const QString kIdCardHandSample = QStringLiteral("img_idcard");
    static inline const QString kIdCardFaceSample = QStringLiteral("img_id");
    static inline const QString kPassportHandSample = QStringLiteral("img_passport1");
    static inline const QString kPassportFaceSample = QStringLiteral("img_passport2");
    static constexpr qint64 kCompanyNameLimit = 30;
    static constexpr qint64 kRealNameLimit = 15;
    // cardTypeid of the mainland identity card; any other value is the passport.
    static constexpr qint64 kIdCardTypeId = 1;
    static constexpr int kHandCardTag = 101;
    static constexpr int kFaceCardTag = 102;

    // Keys of the certification data and of the saved parameters.
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kContactsKey = QStringLiteral("contacts");
    static inline const QString kIdCardKey = QStringLiteral("idCard");
    static inline const QString kIdCardTypeKey = QStringLiteral("idCardType");
    static inline const QString kIdCardManUrlKey = QStringLiteral("idCardManUrl");
    static inline const QString kIdCardUrlKey = QStringLiteral("idCardUrl");
    static inline const QString kIdCardManStorageIdKey = QStringLiteral("idCardManStorageId");
    static inline const QString kIdCardStorageIdKey = QStringLiteral("idCardStorageId");
    static inline const QString kRejectReasonKey = QStringLiteral("rejectReason");

    explicit PersonalCertificateView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void initDataWith(const sys::Value &data) override;
    [[nodiscard]] sys::DictionaryPtr getParam() override;
    void setOrgName(const QString &orgName) override;
    void clearInfo() override;
    void setIsEdit(bool isEdit) override;
    void setCardTypeid(qint64 cardTypeid) override;

    // Rows enabled, the type arrow, the buttons and the content height by the mode.
    void updateISEdit();
    // Empty when the form is complete, else the message of the first missing item.
    [[nodiscard]] QString judgeInfo() const;
    // The type row's tap.
    void typeSelect();
    void doneBtnPressed();
    void cancleBtnPressed();

    QString orgName() const;
    QString companyName() const;
    void setCompanyName(const QString &text);
    QString realName() const;
    void setRealName(const QString &text);
    QString cardType() const;
    void setCardType(const QString &text);
    QString cardNumber() const;
    void setCardNumber(const QString &text);

    ui::Label *explanationLabel() const { return _explanationLabel; }
    ZQBaseInputTextView *orgNameView() const { return _orgNameView; }
    ZQBaseInputTextView *companyNameView() const { return _companyNameView; }
    ZQBaseInputTextView *realNameView() const { return _realNameView; }
    ZQBaseInputTextView *cardTypeView() const { return _cardTypeView; }
    ZQBaseInputTextView *cardNumberView() const { return _cardNumberView; }
    ZQCertificateImageView *handCardView() const { return _handCardView; }
    ZQCertificateImageView *faceCardView() const { return _faceCardView; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Button *sumitBtn() const { return _sumitBtn; }
    ui::Button *cancelBtn() const { return _cancelBtn; }

    [[nodiscard]] bool respondsToTapImageViewWith() const override { return true; }
    void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView) override;
    [[nodiscard]] bool respondsToImageSelected() const override { return true; }
    void imageSelected(ZQCertificateImageView *cerView) override;

private:
    ZQCertificateImageView *addSlot(int tag, const QString &title, const QString &notice);
    // The two slots and the button area one under the other, from the hand-held slot's place.
    void stackSlots();
    void setSamples(bool idCard);

    ui::Label *_explanationLabel;
    ZQBaseInputTextView *_orgNameView;
    ZQBaseInputTextView *_companyNameView;
    ZQBaseInputTextView *_realNameView;
    ZQBaseInputTextView *_cardTypeView;
    ZQBaseInputTextView *_cardNumberView;
    ZQCertificateImageView *_handCardView;
    ZQCertificateImageView *_faceCardView;
    ui::View *_bottomView;
    ui::Button *_sumitBtn = nullptr;
    ui::Button *_cancelBtn = nullptr;
};
