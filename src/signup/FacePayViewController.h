// The one-to-one charge form "一对一收费": teacher, course, lesson way and hours chosen in a
// chain of bottom pickers, the fee proposed from the course's price per hour (or typed), kept
// as a draft per account, and the button that makes the payment page and opens its QR code.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/PopTipView.h"
#include "framework/ZQPickerViewBlock.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>
#include <optional>

class BasePickerViewHelper;
class FacePayTableViewHelper;
class LevelSelectModel;
class PurchaseTeacherList;
class ZQParamsObject;

class FacePayViewController final : public BaseViewController, public PopTipViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("FacePayViewController");
    static inline const QString kTitle = QStringLiteral("一对一收费");
    static inline const QString kDraftFileName = QStringLiteral("facePaySelectInfo");
    static inline const QString kPriceKey = QStringLiteral("price");
    static inline const QString kHelpText
        = QStringLiteral("设置收费信息，让学生用微信扫一扫，就能收学费啦，记得让学生评价并分享哦~");
    static inline const QString kTeachersLoading = QStringLiteral("正在请求老师列表，请稍后");
    static inline const QString kNoTeachers = QStringLiteral("您还没有老师，请完善");
    static inline const QString kNoTeacherChosen = QStringLiteral("请先选择老师");
    static inline const QString kCoursesLoading = QStringLiteral("正在请求科目列表，请稍后");
    static inline const QString kNoCourses = QStringLiteral("此老师下没有可用的订单");
    static inline const QString kNoCourseChosen = QStringLiteral("请先选择科目");
    static inline const QString kNoLessonWays = QStringLiteral("此订单下没有可用的上课方式");
    static inline const QString kNoLessonWayChosen = QStringLiteral("请先选择上课方式");
    static inline const QString kCoursesFailed
        = QStringLiteral("此老师的课程请求失败，请稍后重试。");
    static inline const QString kFeeZero = QStringLiteral("学费不能为0，请重新输入");
    static inline const QString kFeeAboveLimit = QStringLiteral("学费最大限额为%ld,请重新输入");
    static inline const QString kIncomplete = QStringLiteral("请填写完整");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static inline const QString kCreateFailed = QStringLiteral("生成二维码失败");
    static inline const QString kDraftWriteFailed = QStringLiteral("[文件保存失败],[path:%@]");
    static constexpr int kFeeMaxLength = 10;
    static constexpr double kPickerHeight = 200;

    explicit FacePayViewController(QObject *parent = nullptr);
    ~FacePayViewController() override;

    ui::TableView *tableView() const { return _tableView; }
    FacePayTableViewHelper *tableViewHelper() const { return _tableViewHelper; }
    PurchaseTeacherList *teacherList() const { return _teacherList; }
    sys::DictionaryPtr courseDic();
    ZQPickerViewBlock *pickerView();
    BasePickerViewHelper *pickerViewHelper();
    std::shared_ptr<LevelSelectModel> selModel();
    qint64 currentOpeLevel() const { return _currentOpeLevel; }
    ui::Button *helpButton() const { return _helpButton; }
    PopTipView *tipView() const { return _tipView; }

    void handleTableViewSelect(const ui::IndexPath &indexPath);
    static qint64 levelWithIndexPath(const ui::IndexPath &indexPath);
    void showTeachersView();
    void showCoursesView();
    void showLessonWaysView();
    void showLessonLengthView();
    void showPriceView();
    // The picker's 确定 with the chosen row.
    void pickerDidChoose(const sys::Value &item);
    void getCourseWithTeacherID(const QString &teacherId);
    void autoSetValueWithCourseParams(const std::shared_ptr<ZQParamsObject> &course);
    void autoSetValueWithLessonWayParam(const std::shared_ptr<ZQParamsObject> &lessonWay);
    void autoSetLengthWithLengthParam(const std::shared_ptr<ZQParamsObject> &length);
    // The fee alert's answer: whether it may close (a refused fee shows a window toast).
    bool feeAlertAnswer(const QString &text, bool confirmed);
    [[nodiscard]] bool saveDraftSel();
    void createQRCodeAction();
    void helpAction(QObject *sender);
    void endEditing();
    void popTipViewWasDismissedByUser(PopTipView *tip) override;

    // Picker rows.
    sys::ArrayPtr teacherParamList();
    static std::shared_ptr<ZQParamsObject> teacherParamWithDic(const sys::Value &teacher);
    static std::shared_ptr<ZQParamsObject> courseParamWithDic(const sys::Value &course);
    static sys::ArrayPtr courseParamsList(const sys::ArrayPtr &courses);
    static std::shared_ptr<ZQParamsObject> lessonWayParamWithString(const QString &code);
    static sys::ArrayPtr getLessonWayParamsList(const sys::Value &course);
    static sys::ArrayPtr getLengthParamsList();

    // The fee of `hours` in the course's lesson way: its price per hour (100 when the course
    // names none for that way) times the hours, at most `limit`. Exact; none when the course's
    // price could not be read (the fee is then the user's to type).
    static std::optional<sys::Decimal> feeForCourse(const sys::Value &course,
        const QString &lessonWay, const sys::Decimal &hours, qint64 limit);
    // A fee or an hour count as a holder's number keeps it (its shortest text reads back exactly).
    static sys::Value numberOfDecimal(const sys::Decimal &value);
    static std::optional<sys::Decimal> decimalOfNumber(const sys::Value &number);
    // The "price" holder for a fee: its number and "￥%.2f".
    static std::shared_ptr<ZQParamsObject> priceParamWithFee(const sys::Decimal &fee);
    static QString selCachePath();
    // The draft at `path`, or null when there is none, it cannot be read, or it holds anything
    // but the form's own model and value holders.
    static std::shared_ptr<LevelSelectModel> readDraft(const QString &path);
    // The help bubble of the one-to-one screens.
    static PopTipView *makeHelpTipView();

    static std::shared_ptr<ZQParamsObject> paramsAt(const sys::Value &value);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showPicker(const sys::ArrayPtr &list, const QString &title);
    void toast(const QString &text);
    std::shared_ptr<ZQParamsObject> levelObject(qint64 level);

    QPointer<ui::TableView> _tableView;
    FacePayTableViewHelper *_tableViewHelper = nullptr;
    PurchaseTeacherList *_teacherList = nullptr;
    sys::DictionaryPtr _courseDic;
    QPointer<ZQPickerViewBlock> _pickerView;
    BasePickerViewHelper *_pickerViewHelper = nullptr;
    std::shared_ptr<LevelSelectModel> _selModel;
    qint64 _currentOpeLevel = 0;
    QPointer<ui::Button> _helpButton;
    QPointer<PopTipView> _tipView;
};
