// The 吐槽 screen: a complaint about a grabbed lead, one of five fixed reasons (always one
// chosen) with a free text for the last, "其他", filed in one request.
#pragma once

#include "leads/ComplainItem.h"

#include "framework/BaseViewController.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

namespace ui {
class Button;
class TextView;
struct KeyboardInfo;
}  // namespace ui

// The views are made in viewDidLoad, so the getters for them return null before that. The class is
// its own data source and delegate for the table, and the destructor takes it off again.
class ComplainViewController final : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kOrderIdKey = QStringLiteral("orderId");
    static inline const QString kTeacherIdKey = QStringLiteral("teacherId");
    static inline const QString kTitle = QStringLiteral("吐槽");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static inline const QString kEmptyTextTip = QStringLiteral("吐槽总得写点啥吧!");
    static inline const QString kCellIdentifier = QStringLiteral("complainCellIdentifier");
    // In display order; the reason sent is the row plus 1, the last row takes a free text.
    static inline const QStringList kReasons = {QStringLiteral("学生无意找老师"),
        QStringLiteral("报名后无人联系我"), QStringLiteral("学生信息做假"),
        QStringLiteral("时间冲突没法教"), QStringLiteral("其他")};
    static constexpr double kRowHeight = 45;
    // The button's lower place ends exactly here, 118 + 43 = 161. The footer clips its content, so
    // a larger button or text box needs a larger footer too.
    static constexpr double kFooterHeight = 161;
    // The text view inside is 98 - 2 * 10 = 78 high.
    static constexpr double kTextHolderHeight = 98;
    static constexpr double kTextInset = 10;
    static constexpr double kButtonTop = 20;
    // kButtonTop plus kTextHolderHeight, 20 + 98. Change the three together, or the button
    // overlaps the text box or leaves a gap.
    static constexpr double kButtonTopWithText = 118;
    static constexpr double kButtonHeight = 43;
    static constexpr double kButtonSide = 20;
    static constexpr double kShowAnimation = 0.3;
    // Taller screens have room for the text and the button above the keyboard.
    static constexpr double kKeyboardScreenHeight = 667;

    ComplainViewController(
        const QString &orderId, const QString &teacherId, QObject *parent = nullptr);
    ~ComplainViewController() override;

    QString orderId() const { return _orderId; }
    QString teacherId() const { return _teacherId; }
    // The list is const but its items are shared and can be changed. Setting a flag through it
    // does not move _selectedIndexPath.
    const QList<ComplainItemPtr> &titleArray() const { return _titleArray; }
    ui::IndexPath selectedIndexPath() const { return _selectedIndexPath; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *footerView() const { return _footerView; }
    ui::View *inputTextViewContainerView() const { return _inputTextViewContainerView; }
    ui::TextView *inputTextView() const { return _inputTextView; }
    ui::Button *okButton() const { return _okButton; }

    // Needs a loaded view: with the last row chosen it reads the text view without a null check.
    void clickOkButton();
    // Moves the views and the focus but leaves the chosen row alone.
    void showInputTextView(bool show);

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(
        ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void buildFooterView();
    void registerNotification();
    // Uses the table, footer and button unchecked. The notification handler tests _tableView
    // before calling either of these two.
    void keyboardWillShow(const ui::KeyboardInfo &info);
    void keyboardWillHide(const ui::KeyboardInfo &info);

    QString _orderId;
    QString _teacherId;
    QList<ComplainItemPtr> _titleArray;
    // The send button goes by this row, not by the items' flags.
    ui::IndexPath _selectedIndexPath = ui::IndexPath::forRow(0, 0);
    // Turns null when the table is destroyed, which the destructor and the keyboard handler test
    // for.
    QPointer<ui::TableView> _tableView;
    // Plain pointers that are not cleared when the views die. The text box and the button sit
    // inside this footer, so they live no longer than it does.
    ui::View *_footerView = nullptr;
    ui::View *_inputTextViewContainerView = nullptr;
    ui::TextView *_inputTextView = nullptr;
    ui::Button *_okButton = nullptr;
    // Kept so that registering again or destroying the controller can end the subscription.
    QMetaObject::Connection _keyboardConnection;
    // A child of the view, so the keyboard connection ends with the view even if the controller
    // lives on.
    QPointer<QObject> _keyboardContext;
};
