// Edits the institution's short name, which the platform reviews: the last rejection's reason
// shows above the field; a save updates the name the app keeps for the account and goes back.
#pragma once

#include "framework/BaseViewController.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QPointer>

class ZQBaseUpdateNameViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("机构名称");
    static inline const QString kPlaceholder = QStringLiteral("请输入1-10字的机构名称");

    explicit ZQBaseUpdateNameViewController(QObject *parent = nullptr);
    ~ZQBaseUpdateNameViewController() override;

    // The base information's "name" object ("shortName", "status", "reason", "id"); set before
    // the screen loads.
    sys::DictionaryPtr dic() const { return _dic; }
    void setDic(const sys::DictionaryPtr &dic) { _dic = dic; }

    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    ui::Label *reasonLabel() const { return _reasonLabel; }
    ui::TextField *nameTextF() const { return _nameTextF; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::Button *doneButton() const { return _doneButton; }

    void setupSubView();
    void updateData();
    void doneButtonAction();
    void requestUpLoadName();

protected:
    void viewDidLoad() override;

private:
    sys::DictionaryPtr _dic;
    QPointer<ZQKeyboardScrollView> _scrollView;
    QPointer<ui::Label> _reasonLabel;
    QPointer<ui::TextField> _nameTextF;
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::Button> _doneButton;
};
