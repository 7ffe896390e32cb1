// The remark name of an IM contact: one field under a caption; "完成" saves it on the IM server,
// and leaving with text in the field offers to save first.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <functional>
#include <memory>

// Declares the page that edits a contact's remark name, together with the cell that holds its one
// input field. The page is data source and delegate for a table and delegate for a text field, so
// layout questions and typing events come back to the same object. An opener creates it, hands
// over the chat info and a success callback, and then pushes it; the callback carries the new
// remark back.
class ZQChatInfo;

// The single row: the remark field.
class ContactsRemarksTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ContactsRemarksTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());
    ui::TextField *textfield() const { return _textfield; }
    void layoutSubviews() override;

private:
    // A QPointer turns null once the field is deleted, so textfield() can return null and its
    // callers have to allow for that.
    QPointer<ui::TextField> _textfield;
};

class ContactsRemarksViewController final : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public ui::TextFieldDelegate {
    Q_OBJECT
public:
    using RenameRemarkSuccess = std::function<void(const QString &remark)>;

    static inline const QString kTitle = QStringLiteral("设置备注名");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kHeaderText = QStringLiteral("    备注名");
    static inline const QString kReuseIdentifier = QStringLiteral("cell");
    static inline const QString kLeavePrompt = QStringLiteral("保存此次编辑？");
    static inline const QString kDontSave = QStringLiteral("不保存");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kSaved = QStringLiteral("修改成功");
    static constexpr qint64 kMaxLength = 20;
    static constexpr double kHeaderHeight = 40;

    explicit ContactsRemarksViewController(QObject *parent = nullptr);
    ~ContactsRemarksViewController() override;

    const std::shared_ptr<ZQChatInfo> &chatInfo() const { return _chatInfo; }
    // Shares the opener's object and makes no copy: the settings page passes its own chat info, so
    // both pages work on the same contact.
    void setChatInfo(const std::shared_ptr<ZQChatInfo> &chatInfo) { _chatInfo = chatInfo; }
    void setRenameRemarkSuccess(RenameRemarkSuccess block)
    {
        _renameRemarkSuccess = std::move(block);
    }
    ui::TextField *cellTextFiled() const { return _cellTextFiled; }
    ui::Button *rightButton() const { return _rightButton; }
    ui::TableView *tableView() const { return _tableView; }

    // "完成" and the leave prompt's "保存".
    void navigationBarRightBtn();
    void onBack(QObject *sender) override;
    void textFieldChanged();

    void textFieldDidBeginEditing(ui::TextField *field) override;
    bool textFieldShouldClear(ui::TextField *field) override;

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void popScreen();

    // Null until setChatInfo() is called, as the constructor takes no contact.
    std::shared_ptr<ZQChatInfo> _chatInfo;
    // Empty until an opener sets it. Calling an empty std::function throws, so test it first.
    RenameRemarkSuccess _renameRemarkSuccess;
    // These three pointers watch views without owning them; each is null before its view is made
    // and again after it is deleted.
    QPointer<ui::TextField> _cellTextFiled;
    QPointer<ui::Button> _rightButton;
    QPointer<ui::TableView> _tableView;
};
