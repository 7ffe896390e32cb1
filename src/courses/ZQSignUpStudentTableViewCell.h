// One row of the class-course sign-up list: the student's name, account number and mobile in a
// blue band, the lesson hours bought, the total price and the sign-up time, and the buttons to
// chat with and to call back the student, which the row hands to its delegate.
#pragma once

#include "api/ZQApplyStudentInfoModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class ZQSignUpStudentTableViewCell;

// What the row's buttons ask of the list. A delegate that leaves one out ignores that button.
class ZQSignUpStudentTableViewCellDelegate {
public:
    virtual ~ZQSignUpStudentTableViewCellDelegate() = default;
    virtual void turnToSendMessageWithCell(
        ZQSignUpStudentTableViewCell *cell, const ZQApplyStudentInfoModelPtr &model)
    {
        Q_UNUSED(cell);
        Q_UNUSED(model);
    }
    virtual void turnToCallPhoneWithCell(
        ZQSignUpStudentTableViewCell *cell, const ZQApplyStudentInfoModelPtr &model)
    {
        Q_UNUSED(cell);
        Q_UNUSED(model);
    }
};

class ZQSignUpStudentTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQSignUpStudentTableViewCell");
    // The list gives every row this height: the upper part hangs from the top, the lower from
    // the bottom.
    static constexpr double kRowHeight = 159;

    explicit ZQSignUpStudentTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    ~ZQSignUpStudentTableViewCell() override;

    ZQApplyStudentInfoModelPtr model() const { return _model; }
    // Keeps the model and rewrites every text.
    void setModel(const ZQApplyStudentInfoModelPtr &model);
    // Held weakly.
    ZQSignUpStudentTableViewCellDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQSignUpStudentTableViewCellDelegate *delegate) { _delegate = delegate; }

    ui::View *headerView() const { return _headerView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *idlabel() const { return _idlabel; }
    ui::Label *phoneLabel() const { return _phoneLabel; }
    ui::Label *courseCountLabel() const { return _courseCountLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Button *sendMessageBtn() const { return _sendMessageBtn; }
    ui::Button *callBtn() const { return _callBtn; }

    void updateInfo();
    void sendMessage();
    void callPhone();

    void layoutSubviews() override;

private:
    void setUpView();

    ZQApplyStudentInfoModelPtr _model;
    ui::WeakDelegate<ZQSignUpStudentTableViewCellDelegate> _delegate;
    QPointer<ui::View> _headerView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _idlabel;
    QPointer<ui::Label> _phoneLabel;
    QPointer<ui::Label> _courseCountLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::View> _lineLabel;
    QPointer<ui::View> _line1Label;
    QPointer<ui::Button> _sendMessageBtn;
    QPointer<ui::Button> _callBtn;
    QPointer<ui::View> _bottomLabel;
};
