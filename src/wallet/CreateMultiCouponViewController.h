// The form that creates a batch of coupons ("新的优惠券"): face value, number of coupons, usage
// condition and validity dates, with the batch's total shown as the user types. It ends in the
// coupon-created pop-up, from which the batch is shared or handed to students. The single form
// is this form without the number row.
#pragma once

// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/BaseViewController.h"
#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"
#include "kit/ZQBGButton.h"

#include "sys/DateTime.h"
#include "sys/Value.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <memory>

// Declared only, since the members below hold these by pointer. Code that calls into them needs
// their own headers.
class CouponTableViewController;
class ZQContactInfoProtocol;

namespace ui {
class DatePicker;
}  // namespace ui

// One class serves both forms, with _batch telling them apart. Typed text and picked dates are
// kept as strings, checkInput() judges the numbers, and didCreateCoupon() takes over once a coupon
// exists. BaseViewController has to stay the first base, because Qt's moc expects the QObject side
// of a multiple inheritance to come first. The other bases are the callbacks through which the
// table and the text fields reach this screen.
class CreateMultiCouponViewController : public BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("新的优惠券");
    static inline const QString kCreateTitle = QStringLiteral("生成优惠券");
    static inline const QString kTip = QStringLiteral("生成优惠券后可以发给学生");
    // The placeholders in these formats are printf-style, so QString::arg(), which looks for %1,
    // would leave them unfilled. The argument must match the placeholder too: %ld takes a long and
    // %d an int, while the limits are qint64.
    static inline const QString kTotalFormat = QStringLiteral("合计总额%ld元");
    // Takes the lower limit first and then the upper one; with the defaults it reads
    // "填写5-2000整数金额的面额哦~".
    static inline const QString kValueHintFormat = QStringLiteral("填写%d-%d整数金额的面额哦~");
    static inline const QString kCountHintFormat = QStringLiteral("最多%d张");
    static inline const QString kNoConditionText = QStringLiteral("无条件使用");
    // The 6 is written into the text, so a change of kMaxLength has to be made here as well.
    static inline const QString kLengthTip = QStringLiteral("最多输入6个字符");
    static inline const QString kLoadingText = QStringLiteral("正在生成优惠券");
    static inline const QString kNoPermissionText = QStringLiteral("暂无权限");
    static inline const QString kPickerClassName = QStringLiteral("SelContactViewController");
    static inline const QString kPickerTitle = QStringLiteral("请选择联系人");
    // Messages of the checks, in their order.
    static inline const QString kNoValueText = QStringLiteral("请输入面值");
    // With the default limits this reads "请输入面值范围在5~2000". A value of 3 gets this message even if
    // the count is missing too, because the value is checked before the count.
    static inline const QString kValueRangeFormat = QStringLiteral("请输入面值范围在%d~%d");
    static inline const QString kNoCountText = QStringLiteral("请输入张数");
    static inline const QString kCountLimitFormat = QStringLiteral("请输入小于%d的张数");
    // Comes last, so it shows only when the value and the count have already passed.
    static inline const QString kDateOrderText = QStringLiteral("生效日期大于失效日期");
    // The online limits and what stands for one below 1.
    static inline const QString kMaxValueKey = QStringLiteral("couponMaxValue");
    static inline const QString kMinValueKey = QStringLiteral("couponMinValue");
    static inline const QString kMaxCountKey = QStringLiteral("couponMaxCount");
    // These defaults serve twice: they replace an online limit below 1, and they are the initial
    // values of the limit members, so the form has usable limits before loadLimits() has run.
    static constexpr qint64 kDefaultMaxValue = 2000;
    static constexpr qint64 kDefaultMinValue = 5;
    static constexpr qint64 kDefaultMaxCount = 1000;
    // Six digits allow at most 999999. The product of two such numbers is just under 10^12, which
    // needs a qint64 and would overflow 32 bits.
    static constexpr qint64 kMaxLength = 6;
    // A marker, not an amount. Code that shows or compares a condition has to test for it first,
    // or -1 would pass as a very small sum.
    static constexpr qint64 kNoCondition = -1;
    static constexpr qint64 kSendPermission = 23;
    static constexpr double kHintYOffset = -150;
    static constexpr double kRowHeight = 45;
    static constexpr int kEndDateDays = 7;
    // Keys of the created coupon's dictionary.
    static inline const QString kValueKey = QStringLiteral("value");
    static inline const QString kCountKey = QStringLiteral("count");
    static inline const QString kConditionValueKey = QStringLiteral("conditionValue");
    static inline const QString kEnableDateKey = QStringLiteral("enableDate");
    static inline const QString kDisableDateKey = QStringLiteral("disableDate");
    // Spelled with an underscore, unlike the keys around it. Lookups need the exact text, so it
    // must not be brought into line with the others.
    static inline const QString kShareInfoKey = QStringLiteral("share_info");
    static inline const QString kUrlKey = QStringLiteral("url");

    explicit CreateMultiCouponViewController(QObject *parent = nullptr);
    ~CreateMultiCouponViewController() override;

    std::shared_ptr<ZQContactInfoProtocol> dicContactInfo() const { return _dicContactInfo; }
    // Shares ownership, so the contact lives at least as long as this form refers to it. Null is
    // allowed and means there is no chat to send to: the single form's sendCoupon() then does
    // nothing.
    void setDicContactInfo(const std::shared_ptr<ZQContactInfoProtocol> &contact)
    {
        _dicContactInfo = contact;
    }
    // Not inline like the other getters, because turning a QPointer into a plain pointer needs the
    // complete class, and this header only declares it.
    CouponTableViewController *parentCouponTableViewController() const;
    // The form does not own the list. The pointer is held in a QPointer and reads null once the
    // list is destroyed, which callers such as the single form's sendCoupon() test for.
    void setParentCouponTableViewController(CouponTableViewController *list);

    // Whether this is the batch form (with the number row).
    bool isBatch() const { return _batch; }
    qint64 couponMaxValue() const { return _couponMaxValue; }
    qint64 couponMinValue() const { return _couponMinValue; }
    qint64 couponMaxCount() const { return _couponMaxCount; }
    // The strings hold what the form shows, not checked numbers. They can be empty, and
    // checkInput() works on the converted values.
    QString valueString() const { return _valueString; }
    QString countString() const { return _countString; }
    QString conditionValueString() const { return _conditionValueString; }
    QString enableDateString() const { return _enableDateString; }
    QString disableDateString() const { return _disableDateString; }
    sys::DictionaryPtr dicCouponInfo() const { return _dicCouponInfo; }
    // This getter and those after it read QPointers: they return null until the view has been
    // created and again after it is destroyed, so test the result before using it.
    ui::TableView *tableView() const { return _tableView; }
    ui::Switch *conditionSwitch() const { return _conditionSwitch; }
    ui::Label *noConditionLbl() const { return _noConditionLbl; }
    ui::Label *totalValueLbl() const { return _totalValueLbl; }
    ui::Label *tipLbl() const { return _tipLbl; }
    ZQBGButton *createCouponButton() const { return _createCouponButton; }
    TextFieldCell *valueCell() const { return _valueCell; }
    TextFieldCell *countCell() const { return _countCell; }
    TextFieldCell *conditionValueCell() const { return _conditionValueCell; }
    TextFieldCell *enableDateCell() const { return _enableDateCell; }
    TextFieldCell *disableDateCell() const { return _disableDateCell; }

    // Table.
    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    // The length rule of the typed fields.
    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

    // The three handlers share one signature because makeTypedCell() accepts its handler as a
    // member pointer of exactly this type. A handler with other parameters could not be passed to
    // it.
    void valueFieldDidChange(ui::TextField *field);
    void countFieldDidChange(ui::TextField *field);
    void conditionValueFieldDidChange(ui::TextField *field);
    void switchAction(ui::Switch *sender);
    void enableDateChange(ui::DatePicker *picker);
    void disableDateChange(ui::DatePicker *picker);
    void hiddenKeyboard();
    void calcTotalCount();
    void createCouponAction();

protected:
    // The single form's.
    explicit CreateMultiCouponViewController(bool batch, QObject *parent);

    void viewDidLoad() override;
    // Action 1 of the pop-up with a contact set: the coupon goes into the contact's chat.
    virtual void sendCreatedCoupon(qint64 value, const QString &url);

private:
    // Kinds, not table indexes: the single form has no number row, so casting an index to this
    // enum would not suit both forms.
    enum class Section { Value, Count, Condition, Dates };
    Section sectionKind(int section) const;
    void loadLimits();
    void makeRows();
    void makeFooter();
    void configDateCell(TextFieldCell *cell, bool start);
    // The handler is a pointer to a member of this class, so it has to be called on an instance,
    // and the cell's field must not report changes to a form that is gone.
    TextFieldCell *makeTypedCell(const QString &left, const QString &placeholder,
        const QString &right, void (CreateMultiCouponViewController::*handler)(ui::TextField *));
    // The first failing check's message, or a null text when every check passes.
    QString checkInput(qint64 value, qint64 count) const;
    // The amounts come in as arguments. Pass the ones that were sent with the request, as the
    // fields may have been edited since; condition may be kNoCondition instead of a sum.
    void didCreateCoupon(qint64 value, qint64 count, qint64 condition, const sys::Value &data);
    void handOut(qint64 value, const QString &url);

    // Const and without an initialiser, so each constructor has to set it or delegate to one that
    // does. The kind of form cannot change once rows have been built for it.
    const bool _batch;
    std::shared_ptr<ZQContactInfoProtocol> _dicContactInfo;
    QPointer<CouponTableViewController> _parentCouponTableViewController;
    // The views are held in QPointers, which neither own them nor dangle: when a view is deleted,
    // its pointer becomes null.
    QPointer<ui::TableView> _tableView;
    QString _valueString;
    QString _countString;
    QPointer<ui::Switch> _conditionSwitch;
    QPointer<ui::Label> _noConditionLbl;
    QPointer<TextFieldCell> _valueCell;
    QPointer<TextFieldCell> _countCell;
    QPointer<TextFieldCell> _conditionCell;
    QPointer<TextFieldCell> _conditionValueCell;
    QPointer<TextFieldCell> _enableDateCell;
    QPointer<TextFieldCell> _disableDateCell;
    QString _conditionValueString;
    QString _enableDateString;
    QString _disableDateString;
    sys::DateFormatter _formater;
    // The limits are members, not constants, because loadLimits() can replace them. Checks and
    // hints should read these and not the kDefault values.
    qint64 _couponMaxValue = kDefaultMaxValue;
    qint64 _couponMinValue = kDefaultMinValue;
    qint64 _couponMaxCount = kDefaultMaxCount;
    sys::DictionaryPtr _dicCouponInfo;
    QPointer<ZQBGButton> _createCouponButton;
    QPointer<ui::Label> _totalValueLbl;
    QPointer<ui::Label> _tipLbl;
    // A creation request is out: its window overlay must not outlive the screen.
    bool _creating = false;
};
