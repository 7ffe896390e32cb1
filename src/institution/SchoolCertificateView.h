// The form with which an institution certifies itself as a school: company name, legal
// representative, kind and number of its school licence and a scan of the licence.
#pragma once

#include "institution/ZQCertifiCateContentView.h"

class SchoolCertificateView : public ZQCertifiCateContentView {
    Q_OBJECT
public:
    static inline const QString kCardTypeList = QStringLiteral("sch");
    static inline const QString kLicenceTypeName = QStringLiteral("办学许可证");
    static inline const QString kOrganizationCodeTypeName = QStringLiteral("组织机构代码证");
    static inline const QString kLicenceSampleName = QStringLiteral("img_xuke");
    static inline const QString kOrganizationCodeSampleName = QStringLiteral("img_zuzhi");
    // cardTypeid of the school licence; any other value is the organisation code certificate.
    static constexpr qint64 kLicenceTypeId = 1;

    // Keys of the certification data and of the saved parameters.
    static inline const QString kSchLicenseKey = QStringLiteral("schLicense");
    static inline const QString kSchLicenseTypeKey = QStringLiteral("schLicenseType");
    static inline const QString kSchLicenseUrlKey = QStringLiteral("schLicenseUrl");
    static inline const QString kSchLicenseStorageIdKey = QStringLiteral("schLicenseStorageId");

    explicit SchoolCertificateView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void initDataWith(const sys::Value &data) override;
    [[nodiscard]] sys::DictionaryPtr getParam() override;
    void clearInfo() override;
    void setIsEdit(bool isEdit) override;
    void setCardTypeid(qint64 cardTypeid) override;
    [[nodiscard]] QString judgeInfo() const override;

    // Rows enabled, the type arrow, the buttons and the content height by the mode.
    void updateISEdit();
};
