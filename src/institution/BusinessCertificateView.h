// The form with which an institution certifies itself as a company: company name, legal
// person, business licence registration number and a scan of the licence.
#pragma once

#include "institution/ZQCertifiCateContentView.h"
#include "institution/ZQCertificateImageView.h"

class BusinessCertificateView : public ZQCertifiCateContentView,
                                public ZQCertificateImageViewDelegate {
    Q_OBJECT
public:
    static inline const QString kExplanationText
        = QStringLiteral("请从以上认证方式中选择一种进行认证。认证通过后可以对认证资料进行修改，也"
                         "可以更改认证类型。");
    static inline const QString kLicenceSampleName = QStringLiteral("img_zhizhao");
    static constexpr qint64 kCompanyNameLimit = 30;
    static constexpr qint64 kRealNameLimit = 15;
    // The index the slot is reported under.
    static constexpr qint64 kHandCardIndex = 1;

    // Keys of the certification data and of the saved parameters.
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kContactsKey = QStringLiteral("contacts");
    static inline const QString kBizLicenseKey = QStringLiteral("bizLicense");
    static inline const QString kBizLicenseUrlKey = QStringLiteral("bizLicenseUrl");
    static inline const QString kBizLicenseStorageIdKey = QStringLiteral("bizLicenseStorageId");
    static inline const QString kRejectReasonKey = QStringLiteral("rejectReason");

    explicit BusinessCertificateView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void initDataWith(const sys::Value &data) override;
    [[nodiscard]] sys::DictionaryPtr getParam() override;
    void setOrgName(const QString &orgName) override;
    void clearInfo() override;
    void setIsEdit(bool isEdit) override;

    // Rows enabled, the buttons and the content height by the mode.
    void updateISEdit();
    // Empty when the form is complete, else the message of the first missing item.
    [[nodiscard]] QString judgeInfo() const;
    void doneBtnPressed();
    void cancleBtnPressed();

    QString orgName() const;
    QString companyName() const;
    void setCompanyName(const QString &text);
    // The legal person.
    QString realName() const;
    void setRealName(const QString &text);
    // The licence registration number.
    QString cardNumber() const;
    void setCardNumber(const QString &text);

    ui::Label *explanationLabel() const { return _explanationLabel; }
    ZQBaseInputTextView *orgNameView() const { return _orgNameView; }
    ZQBaseInputTextView *companyNameView() const { return _companyNameView; }
    ZQBaseInputTextView *realNameView() const { return _realNameView; }
    ZQBaseInputTextView *cardNumberView() const { return _cardNumberView; }
    ZQCertificateImageView *handCardView() const { return _handCardView; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Button *sumitBtn() const { return _sumitBtn; }
    ui::Button *cancelBtn() const { return _cancelBtn; }

    [[nodiscard]] bool respondsToTapImageViewWith() const override { return true; }
    void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView) override;
    [[nodiscard]] bool respondsToImageSelected() const override { return true; }
    void imageSelected(ZQCertificateImageView *cerView) override;

private:
    void placeBottomView();

    ui::Label *_explanationLabel;
    ZQBaseInputTextView *_orgNameView;
    ZQBaseInputTextView *_companyNameView;
    ZQBaseInputTextView *_realNameView;
    ZQBaseInputTextView *_cardNumberView;
    ZQCertificateImageView *_handCardView;
    ui::View *_bottomView;
    ui::Button *_sumitBtn = nullptr;
    ui::Button *_cancelBtn = nullptr;
};
