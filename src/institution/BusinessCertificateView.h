// The form with which an institution certifies itself as a company: company name, legal
// person, business licence registration number and a scan of the licence.
#pragma once

#include "institution/ZQCertifiCateContentView.h"

class BusinessCertificateView : public ZQCertifiCateContentView {
    Q_OBJECT
public:
    static inline const QString kLicenceSampleName = QStringLiteral("img_zhizhao");

    // Keys of the certification data and of the saved parameters.
    static inline const QString kBizLicenseKey = QStringLiteral("bizLicense");
    static inline const QString kBizLicenseUrlKey = QStringLiteral("bizLicenseUrl");
    static inline const QString kBizLicenseStorageIdKey = QStringLiteral("bizLicenseStorageId");

    explicit BusinessCertificateView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void initDataWith(const sys::Value &data) override;
    [[nodiscard]] sys::DictionaryPtr getParam() override;
    void clearInfo() override;
    void setIsEdit(bool isEdit) override;
    [[nodiscard]] QString judgeInfo() const override;

    // Rows enabled, the buttons and the content height by the mode.
    void updateISEdit();
};
