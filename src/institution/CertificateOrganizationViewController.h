// "机构认证": loads the certification documents on file, offers the personal, school and
// business forms under a row of tabs, decides which form is shown and whether it may be
// edited, runs the card-type picker and the photo choice for the forms and submits the shown
// form.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CustomPickerView.h"
#include "institution/ZQCertifiCateContentView.h"
#include "sys/Value.h"

#include <QList>
#include <QPointer>

class BusinessCertificateView;
class PersonalCertificateView;
class SchoolCertificateView;
namespace ui {
class Button;
}  // namespace ui

class CertificateOrganizationViewController final : public BaseViewController,
                                                    public ZQCertifiCateContentViewDelegate,
                                                    public CustomPickerViewDelegate {
    Q_OBJECT
    // Openers set these by name before the view loads.
    Q_PROPERTY(quint64 type READ type WRITE setType)
    Q_PROPERTY(quint64 status READ status WRITE setStatus)
public:
    static inline const QString kClassName
        = QStringLiteral("CertificateOrganizationViewController");
    static inline const QString kTitle = QStringLiteral("机构认证");
    static inline const QString kPersonalTab = QStringLiteral("个人认证");
    static inline const QString kSchoolTab = QStringLiteral("学校认证");
    static inline const QString kBusinessTab = QStringLiteral("企业认证");
    static inline const QString kModifyTitle = QStringLiteral("修改认证");
    static inline const QString kPhotoSourceTitle = QStringLiteral("选择图片来源");
    static inline const QString kCameraTitle = QStringLiteral("拍摄");
    static inline const QString kLibraryTitle = QStringLiteral("本地选择");
    static inline const QString kPhotoCancelTitle = QStringLiteral("取    消");
    static inline const QString kStatusPageClassName
        = QStringLiteral("CertificationInstitutionViewController");
    // The certification kinds on file ("orgType").
    static constexpr quint64 kTypePersonal = 1;
    static constexpr quint64 kTypeBusiness = 2;
    static constexpr quint64 kTypeSchool = 3;
    // The audit states on file ("auditStatus").
    static constexpr quint64 kStatusInReview = 0;
    static constexpr quint64 kStatusCertified = 1;
    static constexpr quint64 kStatusFailed = 2;
    static constexpr int kTabTagBase = 100;
    static constexpr int kLineTagBase = 200;

    explicit CertificateOrganizationViewController(QObject *parent = nullptr);
    ~CertificateOrganizationViewController() override;

    quint64 type() const { return _type; }
    // Stores the kind and shows the tab of `indexForType` once the view exists.
    void setType(quint64 type);
    quint64 status() const { return _status; }
    void setStatus(quint64 status);

    // The tab titles for a kind and state on file: the personal tab only for an institution
    // certified personally (certified or failed).
    [[nodiscard]] static QStringList tabTitlesFor(quint64 type, quint64 status);
    [[nodiscard]] static int indexForType(quint64 type, quint64 status);
    [[nodiscard]] int indexForType() const { return indexForType(_type, _status); }

    int currntIndex() const { return _currntIndex; }
    bool isEdit() const { return _isEdit; }
    sys::Value resultDic() const { return _resultDic; }
    PersonalCertificateView *personalCertificateView() const { return _personalCertificateView; }
    SchoolCertificateView *schoolCertificateView() const { return _schoolCertificateView; }
    BusinessCertificateView *businessCertificateView() const { return _businessCertificateView; }
    QList<ZQCertifiCateContentView *> contentViewArray() const { return _contentViewArray; }
    ZQCertifiCateContentView *currentContentView() const { return _currentContentView; }
    ui::View *headerView() const { return _headerView; }
    CustomPickerView *customPickerView() const { return _customPickerView; }

    void updateViewWith(int index);
    void buttonAction(ui::Button *button);
    void openEdit(QObject *sender);
    void requestCerInfo();

    [[nodiscard]] bool respondsToSumitInfoWith() const override { return true; }
    void sumitInfoWith(ZQCertifiCateContentView *contentView) override;
    [[nodiscard]] bool respondsToCancelInfoWith() const override { return true; }
    void cancelInfoWith(ZQCertifiCateContentView *contentView) override;
    [[nodiscard]] bool respondsToSelectCardTypeWith() const override { return true; }
    void selectCardTypeWith(
        ZQBaseInputTextView *row, ZQCertifiCateContentView *cerView, const QString &type) override;
    [[nodiscard]] bool respondsToAddImageWithCerView() const override { return true; }
    void addImageWithCerView(ZQCertificateImageView *cerView, ZQCertifiCateContentView *contentView,
        qint64 index) override;

    void custonPickerViewDoneBtnpressed(CustomPickerView *picker) override;
    int numberOfComponentsInPickerView(ui::PickerView *picker) override;
    int numberOfRowsInComponent(ui::PickerView *picker, int component) override;
    double rowHeightForComponent(ui::PickerView *picker, int component) override;
    QString titleForRow(ui::PickerView *picker, int row, int component) override;

protected:
    void viewDidLoad() override;

private:
    void updateHeaderSubView();
    void updateContentViewArray();
    // Which form may be edited and whether "修改认证" shows, for the tab shown.
    void judgeViewISEdit();
    void showModifyButton(bool show);
    // The source sheet's choice: the system picker on the camera or the library.
    void pickImageFrom(bool camera);
    // The orgType a form submits under.
    quint64 orgTypeOf(ZQCertifiCateContentView *form) const;

    quint64 _type = 0;
    quint64 _status = 0;
    int _currntIndex = 0;
    bool _isEdit = false;
    sys::Value _resultDic;
    QPointer<ui::View> _headerView;
    PersonalCertificateView *_personalCertificateView = nullptr;
    SchoolCertificateView *_schoolCertificateView = nullptr;
    BusinessCertificateView *_businessCertificateView = nullptr;
    QList<ZQCertifiCateContentView *> _contentViewArray;
    QPointer<ZQCertifiCateContentView> _currentContentView;
    QPointer<ZQCertificateImageView> _currentImageView;
    QPointer<ZQBaseInputTextView> _currentInputView;
    QString _currentInputType;
    QPointer<CustomPickerView> _customPickerView;
};
