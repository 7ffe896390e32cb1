// "消课时": one order's figures, the choice of what is consumed now (a scheduled lesson, or a
// free length in half hours up to the order's allowance) and the request that makes the
// student's confirmation, which opens the confirmation QR screen.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/ZQPickerViewBlock.h"
#include "kit/ZQBGButton.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <QPointer>

class ConsumeLessonViewController final : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ZQPickerViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("消课时");
    static inline const QString kCreateTitle = QStringLiteral("生成二维码");
    static inline const QString kFreeLengthTitle = QStringLiteral("本次上课");
    static inline const QString kPickerTitle = QStringLiteral("选择上课时长");
    static inline const QString kCreateFailed = QStringLiteral("生成二维码失败");
    static inline const QString kFeeTip = QStringLiteral("上完课后扫一扫，向我确认课酬");
    static inline const QString kLessonTip = QStringLiteral("上完课后扫一扫，向我确认上课");
    static inline const QString kLessonLineFormat = QStringLiteral("%@ %@ %@小时");
    static inline const QString kLengthFormat = QStringLiteral("%@小时");
    static inline const QString kDoneFormat = QStringLiteral("已完成%@小时");
    static inline const QString kLeftFormat = QStringLiteral("剩余%@小时");
    static inline const QString kPayLineFormat = QStringLiteral("本次上课 %@小时");
    static inline const QString kTimePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    static constexpr double kRowHeight = 55;
    static constexpr double kPickerHeight = 200;
    static constexpr double kPickerRowHeight = 40;
    // Lengths are hours in exact decimals: they are multiplied by a price into money.
    static inline const sys::Decimal kLongestLength = sys::Decimal::fromInteger(6).value();
    static inline const sys::Decimal kFirstLength = sys::Decimal::fromInteger(2).value();
    // The picker's step: half an hour.
    static inline const sys::Decimal kLengthStep
        = sys::Decimal::fromMicros(sys::Decimal::kUnit / 2).value();

    explicit ConsumeLessonViewController(QObject *parent = nullptr);
    ~ConsumeLessonViewController() override;

    QString purchaseId() const { return _purchaseId; }
    void setPurchaseId(const QString &purchaseId) { _purchaseId = purchaseId; }
    qint64 usePlatEnsure() const { return _usePlatEnsure; }
    void setUsePlatEnsure(qint64 usePlatEnsure) { _usePlatEnsure = usePlatEnsure; }

    sys::DictionaryPtr orderDetail() const { return _orderDetail; }
    sys::ArrayPtr orders() const { return _orders; }
    sys::Decimal lastLength() const { return _lastLength; }
    sys::Decimal allowLessonLength() const { return _allowLessonLength; }
    // None when the order's money could not be read.
    std::optional<sys::Decimal> unitPrice() const { return _unitPrice; }
    sys::Decimal currentUseLength() const { return _currentUseLength; }
    int selectedRow() const { return _selectedRow; }
    ZQPickerViewBlock *pickerView() const { return _pickerView; }
    ui::TableView *tableView() const { return _tableView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *lessonLabel() const { return _lessonLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Label *doneLabel() const { return _doneLabel; }
    ui::Label *leftLabel() const { return _leftLabel; }
    ui::ProgressView *progressView() const { return _progressView; }
    ZQBGButton *createButton() const { return _createButton; }

    // The rules of the figures, kept apart so that they read as a table.
    // The price of an hour: the money over the hours, six decimals; 0 for an order without hours,
    // none when the money could not be read.
    static std::optional<sys::Decimal> unitPriceOf(const sys::Value &detail);
    // The share of the hours done, 0 for an order without hours.
    static double progressOf(const sys::Value &detail);
    // The length a free-length row starts with: 2 hours, or the whole allowance when smaller.
    static sys::Decimal firstLengthFor(const sys::Decimal &allowance);
    // Half-hour rows up to the allowance, at most 6 hours.
    static int pickerRowsFor(const sys::Decimal &allowance);
    // The row a length stands on, inside the picker's rows.
    static int pickerRowFor(const sys::Decimal &length, int rows);
    // The length a picker row stands for: (row + 1) half hours.
    static sys::Decimal lengthOfPickerRow(int row);
    // The fee of a length: length × unit price, six decimals; none without a unit price.
    static std::optional<sys::Decimal> feeOf(
        const sys::Decimal &length, const std::optional<sys::Decimal> &unitPrice);
    // A lesson's line: its period and its fee.
    static QString lessonLineOf(const sys::Value &lesson);

    void getData();
    // What the free-length row's detail reads, money included with the guarantee.
    QString freeLengthText() const;
    bool hasFreeLengthRow() const { return _allowLessonLength > sys::Decimal(); }
    void onCreateQRCodeAction(QObject *sender);
    bool pickerViewIsHidden();
    void setPickerHidden(bool hidden);

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

    QString titleForComponent(int component) override;
    void onOk(ui::PickerView *picker) override;
    void onCancel(ui::PickerView *picker) override;
    int numberOfComponentsInPickerView(ui::PickerView *) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView *, int component) override;
    double widthForComponent(ui::PickerView *, int component) override;
    double rowHeightForComponent(ui::PickerView *, int) override { return kPickerRowHeight; }
    ui::View *viewForRow(
        ui::PickerView *picker, int row, int component, ui::View *reusing) override;
    void didSelectRow(ui::PickerView *picker, int row, int component) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showDetail(const sys::Value &data);
    void rebuildPicker();
    void openQRCode(const QString &url, const QString &payInfo, bool freeLength);

    QString _purchaseId;
    qint64 _usePlatEnsure = 0;
    sys::DictionaryPtr _orderDetail;
    sys::ArrayPtr _orders;
    sys::Decimal _lastLength;
    sys::Decimal _allowLessonLength;
    std::optional<sys::Decimal> _unitPrice;
    sys::Decimal _currentUseLength;
    int _selectedRow = 0;
    QPointer<ZQPickerViewBlock> _pickerView;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::View> _infoView;
    QPointer<ui::ImageView> _avatarView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _lessonLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::Label> _doneLabel;
    QPointer<ui::Label> _leftLabel;
    QPointer<ui::ProgressView> _progressView;
    QPointer<ui::TableView> _tableView;
    QPointer<ZQBGButton> _createButton;
};
