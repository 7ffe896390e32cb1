// The institution's base information: every public profile item with its audit state, and the
// road to editing each. The logo is picked, cropped and uploaded here and the main category
// chosen here; the name, the introduction, the album and the voice greeting open their own
// screens; the address cannot be changed.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CustomPickerView.h"
#include "sys/Value.h"
#include "ui/Image.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

namespace ui {
class Button;
}  // namespace ui

class ZQBaseInfoViewController final : public BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public CustomPickerViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("基础信息");
    static inline const QString kBasicSection = QStringLiteral("基本信息");
    static inline const QString kMediaSection = QStringLiteral("多媒体信息");
    static inline const QString kLogoTitle = QStringLiteral("机构Logo");
    static inline const QString kNameTitle = QStringLiteral("机构名称");
    static inline const QString kTypeTitle = QStringLiteral("主营类目");
    static inline const QString kAddressTitle = QStringLiteral("机构地址");
    static inline const QString kSummeryTitle = QStringLiteral("一句话简介");
    static inline const QString kAlbumTitle = QStringLiteral("机构相册");
    static inline const QString kVoiceTitle = QStringLiteral("机构语音");
    static inline const QString kNotSet = QStringLiteral("未设置");
    static inline const QString kInReview = QStringLiteral("审核中");
    static inline const QString kRejected = QStringLiteral("审核被拒");
    static inline const QString kSet = QStringLiteral("已设置");
    static inline const QString kRecorded = QStringLiteral("已录制");
    static inline const QString kNotRecorded = QStringLiteral("未录制");
    static inline const QString kLogoNotice = QStringLiteral("审核失败\n查看原因");
    static inline const QString kLogoUrlSuffix
        = QStringLiteral("@1e_%ldw_%ldh_1c_0i_1o_90Q_%ldx.png");
    static inline const QString kLogoSheetTitle = QStringLiteral("选择图片来源");
    static inline const QString kCameraOption = QStringLiteral("拍摄");
    static inline const QString kLibraryOption = QStringLiteral("本地选择");
    static inline const QString kSheetCancel = QStringLiteral("取    消");
    static inline const QString kTooLargeText = QStringLiteral("请选择5MB以下的图片");
    static inline const QString kLogoFailedText = QStringLiteral("保存机构LOGO失败");
    static inline const QString kLogoSavedText = QStringLiteral("Logo修改成功");
    static inline const QString kTypeSavedText = QStringLiteral("修改成功");
    static inline const QString kSeeTypesTitle = QStringLiteral("查看类目明细");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kAlertTitle = QStringLiteral("提示");
    static inline const QString kAddressMessage = QStringLiteral("暂不支持修改");
    static inline const QString kAlertOk = QStringLiteral("确定");
    static inline const QString kVoiceLoading = QStringLiteral("努力加载中");
    static inline const QString kTypePagePath = QStringLiteral("/mobileapp/subject_list.html");
    // The name the logo goes out under; no copy of it is kept on the device.
    static inline const QString kLogoFileName = QStringLiteral("saveFore.jpg");
    static inline const QString kLogoMimeType = QStringLiteral("image/jpg");
    // Screens of other parts of the profile, made by name.
    static inline const QString kNameEditorScreen
        = QStringLiteral("ZQBaseUpdateNameViewController");
    static inline const QString kSummeryEditorScreen
        = QStringLiteral("ZQBaseUpdateIntroductionViewController");
    static inline const QString kAlbumScreen = QStringLiteral("ZQPhotoListViewController");
    static inline const QString kVoiceScreen = QStringLiteral("SpeechToStudentViewController");
    // A logo of this many bytes or more is refused (the message rounds it down).
    static constexpr qint64 kMaxLogoBytes = 6291456;
    static constexpr double kLogoImageSide = 50;
    static constexpr qint64 kLogoUrlSide = 25;
    static constexpr double kLogoRowHeight = 70;
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 30;
    static constexpr double kFooterHeight = 1;
    static constexpr double kPickerRowHeight = 30;
    static constexpr double kToolBarHeight = 44;
    static constexpr double kBottomInset = 64;

    // The JPEG bytes of the cropped logo; tests put their own in its place.
    using JpegEncoder = std::function<QByteArray(const ui::Image &image)>;
    static void setJpegEncoderForTesting(JpegEncoder encoder);
    // The logo's address at the row's size, unless it already names a size.
    static QString logoImageUrl(const QString &url);
    // The category explanation page: always https on the institution web site's host.
    static QString typePageUrl();
    // The right-hand text of the name and introduction rows for a profile object.
    static QString nameInfo(const sys::DictionaryPtr &name);
    static QString summeryInfo(const sys::DictionaryPtr &summery);

    explicit ZQBaseInfoViewController(QObject *parent = nullptr);
    ~ZQBaseInfoViewController() override;

    // The rows by section; each has "name", "info" and (the logo row) "icon".
    const QList<QList<sys::DictionaryPtr>> &dataArr() const { return _dataArr; }
    sys::DictionaryPtr resultDic() const { return _resultDic; }
    qint64 iconState() const { return _iconState; }
    qint64 nameState() const { return _nameState; }
    qint64 oneState() const { return _oneState; }
    QString reason() const { return _reason; }
    sys::ArrayPtr typeArray() const { return _typeArray; }
    int typeSelectIndex() const { return _typeSelectIndex; }
    sys::DictionaryPtr typeSelectDic() const { return _typeSelectDic; }
    ui::Image avatarImage() const { return _avatarImage; }
    ui::TableView *tableView() const { return _tableView; }
    CustomPickerView *customPickerView() const { return _customPickerView; }
    ui::View *toolView();

    void requestServer();
    void requestTypeInfo();
    void requestSaveTypeInfo();
    void requestUpLoadImageServerWithLogoStorageId(const QString &storageId);
    void updateData();

    void turnToupdateLogo();
    void turnToUpdateName();
    void turnToTypeSelect();
    void turnToaddressSelect();
    void turnToUpdateIntroduction();
    void turnToPhotos();
    void turnToVoice();
    // The logo sheet's sources.
    void pickLogo(bool camera);

    void seeAllTypesAction();
    void finishSelectTypeAction();
    void cancelSelectTypeAction();

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    int numberOfComponentsInPickerView(ui::PickerView *picker) override;
    int numberOfRowsInComponent(ui::PickerView *picker, int component) override;
    double rowHeightForComponent(ui::PickerView *picker, int component) override;
    QString titleForRow(ui::PickerView *picker, int row, int component) override;
    void custonPickerViewCancleBtnpressed(CustomPickerView *picker) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildRows();
    sys::DictionaryPtr row(int section, int index) const;
    void setInfo(int section, int index, const QString &info);
    void takeLogo(const ui::Image &edited, bool camera);
    void uploadLogo(const QByteArray &jpeg);
    void pushScreen(ui::ViewController *screen);
    void deselectSelectedRow();

    QList<QList<sys::DictionaryPtr>> _dataArr;
    sys::DictionaryPtr _resultDic;
    sys::DictionaryPtr _logoDic;
    sys::DictionaryPtr _nameDic;
    sys::DictionaryPtr _oneWordDic;
    qint64 _iconState = 0;
    qint64 _nameState = 0;
    qint64 _oneState = 0;
    QString _reason;
    sys::ArrayPtr _typeArray;
    int _typeSelectIndex = 0;
    sys::DictionaryPtr _typeSelectDic;
    ui::Image _avatarImage;
    ui::IndexPath _selectCellIndex{-1, -1};
    QPointer<ui::TableView> _tableView;
    QPointer<CustomPickerView> _customPickerView;
    QPointer<ui::View> _toolView;
};
