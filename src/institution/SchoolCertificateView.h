// The form with which an institution certifies itself as a school: company name, legal
// representative, kind and number of its school licence and a scan of the licence.
#pragma once

#include "institution/ZQCertifiCateContentView.h"
#include "institution/ZQCertificateImageView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SchoolCertificateView : public ZQCertifiCateContentView,
                              public ZQCertificateImageViewDelegate {
    Q_OBJECT
public:
    static inline const QString kExplanationText
        = QStringLiteral("请从以上认证方式中选择一种进行认证。认证通过后可以对认证资料进行修改，也"
                         "可以更改认证类型。");
    static inline const QString kCardTypeList = QStringLiteral("sch");
    static inline const QString kLicenceTypeName = QStringLiteral("办学许可证");
    static inline const QString kOrganizationCodeTypeName = QStringLiteral("组织机构代码证");
    static inline const QString kLicenceSampleName = QStringLiteral("img_xuke");
    static inline const QString kOrganizationCodeSampleName = QStringLiteral("img_zuzhi");
    static inline const QString kSubmitTitle = QStringLiteral("提交认证资料");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static constexpr qint64 kCompanyNameLimit = 30;
    static constexpr qint64 kRealNameLimit = 15;
    // cardTypeid of the school licence; any other value is the organisation code certificate.
    static constexpr qint64 kLicenceTypeId = 1;
    // The index the slot is reported under.
    static constexpr qint64 kHandCardIndex = 1;

    // Keys of the certification data and of the saved parameters.
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kContactsKey = QStringLiteral("contacts");
    static inline const QString kSchLicenseKey = QStringLiteral("schLicense");
    static inline const QString kSchLicenseTypeKey = QStringLiteral("schLicenseType");
    static inline const QString kSchLicenseUrlKey = QStringLiteral("schLicenseUrl");
    static inline const QString kSchLicenseStorageIdKey = QStringLiteral("schLicenseStorageId");
    static inline const QString kRejectReasonKey = QStringLiteral("rejectReason");

    explicit SchoolCertificateView(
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
    // Made and placed under the slot on first use.
    ui::View *bottomView();
    ui::Button *sumitBtn();
    ui::Button *cancelBtn();

    [[nodiscard]] bool respondsToTapImageViewWith() const override { return true; }
    void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView) override;
    [[nodiscard]] bool respondsToImageSelected() const override { return true; }
    void imageSelected(ZQCertificateImageView *cerView) override;

private:
    ZQBaseInputTextView *addRow(double y, const QString &title, const QString &placeHolder);
    void placeBottomView();

    ui::Label *_explanationLabel;
    ZQBaseInputTextView *_orgNameView;
    ZQBaseInputTextView *_companyNameView;
    ZQBaseInputTextView *_realNameView;
    ZQBaseInputTextView *_cardTypeView;
    ZQBaseInputTextView *_cardNumberView;
    ZQCertificateImageView *_handCardView;
    ui::View *_bottomView = nullptr;
    ui::Button *_sumitBtn = nullptr;
    ui::Button *_cancelBtn = nullptr;
};
