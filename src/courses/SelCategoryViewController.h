// The category picker the course lists slide up for one course: the categories with a check on
// the chosen one (at most one; a second tap takes it off), a last row that adds a category, and
// cancel and confirm. It changes nothing itself: the opener's blocks act on the choice.
#pragma once

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include "sys/Value.h"

#include <QPointer>

#include <functional>

class SelCategoryViewController final : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SelCategoryViewController");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static constexpr double kRowHeight = 45;
    static constexpr double kButtonHeight = 45;

    using ConfirmAction = std::function<void(const sys::Value &category)>;
    using PlainAction = std::function<void()>;

    // `selected`: the course's current category ({"id", "name"}); nil for none.
    explicit SelCategoryViewController(const sys::Value &selected, QObject *parent = nullptr);
    static SelCategoryViewController *initWithSelectedDicInfo(const sys::Value &selected);

    ConfirmAction confirmAction() const { return _confirmAction; }
    void setConfirmAction(ConfirmAction action) { _confirmAction = std::move(action); }
    PlainAction cancelAction() const { return _cancelAction; }
    void setCancelAction(PlainAction action) { _cancelAction = std::move(action); }
    PlainAction addCategoryAction() const { return _addCategoryAction; }
    void setAddCategoryAction(PlainAction action) { _addCategoryAction = std::move(action); }
    // The buttons: each calls its block with the choice as it stands.
    void confirmAction(QObject *sender);
    void cancelAction(QObject *sender);

    sys::Value dicSelectCategory() const { return _dicSelectCategory; }
    sys::ArrayPtr categoryArray() const { return _categoryArray; }
    qint64 selectedRow() const { return _selectedRow; }
    // The category list has been answered, or has failed.
    bool loaded() const { return _loaded; }
    ui::TableView *tableView() const { return _tableView; }
    ui::Button *cancelButton() const { return _cancelButton; }
    ui::Button *confirmButton() const { return _confirmButton; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    qint64 categoryCount() const;
    void setRowImage(qint64 row, const QString &image);

    sys::Value _dicSelectCategory;
    sys::ArrayPtr _categoryArray;
    qint64 _selectedRow = -1;
    bool _loaded = false;
    ConfirmAction _confirmAction;
    PlainAction _cancelAction;
    PlainAction _addCategoryAction;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _cancelButton;
    QPointer<ui::Button> _confirmButton;
};
