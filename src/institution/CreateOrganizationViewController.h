// "创建机构": a newly registered owner names the institution, picks its main category and its
// address on the map, and creates it; the short name the server accepted is stored with the
// login and the account before the institution-created screen opens.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CustomPickerView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "shell/LocateAddressModel.h"
#include "sys/Value.h"

#include <QPointer>

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class CreateOrganizationViewController final : public BaseViewController,
                                               public CustomPickerViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CreateOrganizationViewController");
    static inline const QString kTitle = QStringLiteral("创建机构");
    static inline const QString kNamePlaceholder = QStringLiteral("请输入1-10字内的名称");
    static inline const QString kChoosePlaceholder = QStringLiteral("请选择");
    static inline const QString kHintText
        = QStringLiteral("请选择您机构所在大厦或者街道而非精确到楼层和门牌号的地址");
    static inline const QString kDoneTitle = QStringLiteral("立即创建");
    static inline const QString kSeeAllTypesTitle = QStringLiteral("查看类目明细");
    static inline const QString kPickerCancelTitle = QStringLiteral("取消");
    static inline const QString kPickerDoneTitle = QStringLiteral("完成");
    static inline const QString kArrowImageName = QStringLiteral("ic_list_arrow.png");
    static inline const QString kSubjectLevel = QStringLiteral("1");
    static inline const QString kSubjectListPath = QStringLiteral("/mobileapp/subject_list.html");
    static inline const QString kCreatedScreen
        = QStringLiteral("CreatInstitutionSuccessViewController");
    static inline const QString kShortNameKey = QStringLiteral("short_name");

    explicit CreateOrganizationViewController(QObject *parent = nullptr);
    ~CreateOrganizationViewController() override;

    ui::TextField *nameTextField() const { return _nameTextField; }
    ui::TextField *typeTextField() const { return _typeTextField; }
    ui::TextField *addressTextField() const { return _addressTextField; }
    ui::View *typeRow() const { return _typeRow; }
    ui::View *addressRow() const { return _addressRow; }
    ui::Label *hintLabel() const { return _hintLabel; }
    ui::Button *doneBtn() const { return _doneBtn; }
    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    sys::ArrayPtr typeArray() const { return _typeArray; }
    int typeSelectIndex() const { return _typeSelectIndex; }
    sys::DictionaryPtr typeSelectDic() const { return _typeSelectDic; }
    LocateAddressModelPtr locateModel() const { return _locateModel; }
    CustomPickerView *customPickerView() const { return _customPickerView; }
    // The picker's tool bar, made on first use.
    ui::View *toolView();

    // The category details page: the institution web site's host, always over https so that
    // the signed-in web page never loads it in the clear.
    [[nodiscard]] static QString subjectListUrl();
    // The parameters of the creation request from the fields, the category and the address.
    [[nodiscard]] sys::DictionaryPtr setParam() const;

    void typeSelect();
    void addressSelect();
    // The map picker's answer.
    void takeAddress(const LocateAddressModelPtr &address);
    void seeAllTypes();
    void finishSelectType();
    void cancelSelectType();
    void textAction();
    void doneBtnPressed(QObject *sender);

    int numberOfComponentsInPickerView(ui::PickerView *picker) override;
    int numberOfRowsInComponent(ui::PickerView *picker, int component) override;
    double rowHeightForComponent(ui::PickerView *picker, int component) override;
    QString titleForRow(ui::PickerView *picker, int row, int component) override;

protected:
    void viewDidLoad() override;

private:
    void setupView();
    // A white 45-point row with its title at `y`.
    ui::View *addRow(double y, const QString &title);
    ui::TextField *addField(ui::View *row, double rightInset, const QString &placeholder);
    // Stores the accepted short name with the login answer and the account.
    static void storeShortName(const QString &shortName);

    QPointer<ZQKeyboardScrollView> _scrollView;
    QPointer<ui::TextField> _nameTextField;
    QPointer<ui::TextField> _typeTextField;
    QPointer<ui::TextField> _addressTextField;
    QPointer<ui::View> _typeRow;
    QPointer<ui::View> _addressRow;
    QPointer<ui::Label> _hintLabel;
    QPointer<ui::Button> _doneBtn;
    QPointer<ui::View> _toolView;
    QPointer<CustomPickerView> _customPickerView;
    sys::ArrayPtr _typeArray;
    int _typeSelectIndex = 0;
    sys::DictionaryPtr _typeSelectDic;
    LocateAddressModelPtr _locateModel;
};
