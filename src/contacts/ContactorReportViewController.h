// A form for reporting an IM contact: the user ticks any of five reasons. Its submit button
// stays disabled, so nothing is sent.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>
#include <memory>

// Enough for a std::shared_ptr member: the deleter is fixed where the pointer is created, so this
// header does not need the full type.
class ZQChatInfo;

// One reason with its tick box; a control over the whole row takes the taps.
class ContactsReportTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    // "1" when the box is now ticked, "0" when not.
    using ReportBlock = std::function<void(const QString &select)>;
    static inline const QString kUnticked = QStringLiteral("ic_check_nor_n");
    static inline const QString kTicked = QStringLiteral("ic_check_press_n");

    explicit ContactsReportTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    ui::Label *titleLable() const { return _titleLable; }
    ui::Button *tickBox() const { return _tickBox; }
    ui::Control *tapControl() const { return _tapControl; }
    sys::DictionaryPtr data() const { return _data; }
    // Shows the reason's title and its tick.
    void setData(const sys::DictionaryPtr &data);
    // Replaces the block of the row shown before. Without a block, toggle() changes only the cell.
    void setReportBlock(ReportBlock block) { _reportBlock = std::move(block); }
    // Flips the cell's own tick, redraws the box, then reports the new state; the cell itself does
    // not write to data().
    void toggle();

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _titleLable;
    QPointer<ui::Button> _tickBox;
    QPointer<ui::View> _line;
    QPointer<ui::Control> _tapControl;
    sys::DictionaryPtr _data;
    ReportBlock _reportBlock;
    // The cell's copy of the tick, loaded by setData and flipped by toggle. It has to agree with
    // "select" in the dictionary, which the controller's block keeps up to date.
    bool _ticked = false;
};

// Holds the reasons and answers the table's questions about them. BaseViewController comes first
// because moc needs the QObject base ahead of the interfaces.
class ContactorReportViewController final : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("举报");
    static inline const QString kSubmitTitle = QStringLiteral("提交");
    static inline const QString kHeaderText = QStringLiteral("    请选择举报原因");
    static inline const QString kReuseIdentifier = QStringLiteral("cell");
    // The order here is the row order and the count is the row count: the constructor turns each
    // entry into one dictionary, so a further reason needs no other change.
    static inline const QStringList kReasons = {QStringLiteral("广告骚扰"), QStringLiteral("色情"),
        QStringLiteral("政治"), QStringLiteral("诋毁侮辱"), QStringLiteral("欺诈")};
    static constexpr double kHeaderHeight = 40;
    // Has to match the cell's fixed layout, whose line ends at 43.5 + 0.5 = 44.
    static constexpr double kRowHeight = 44;

    explicit ContactorReportViewController(QObject *parent = nullptr);
    ~ContactorReportViewController() override;

    const std::shared_ptr<ZQChatInfo> &zqChatInfo() const { return _zqChatInfo; }
    void setZqChatInfo(const std::shared_ptr<ZQChatInfo> &info) { _zqChatInfo = info; }
    // The list is const but its dictionaries are shared, so "select" in each shows the present
    // tick.
    const QList<sys::DictionaryPtr> &reportArray() const { return _reportArray; }
    ui::Button *rightButton() const { return _rightButton; }
    ui::TableView *tableView() const { return _tableView; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZQChatInfo> _zqChatInfo;
    QList<sys::DictionaryPtr> _reportArray;
    QPointer<ui::Button> _rightButton;
    QPointer<ui::TableView> _tableView;
};
