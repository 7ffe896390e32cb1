// Edits the institution's one-line introduction (at most 50 characters), which the platform
// reviews: the last rejection's reason shows above the text; a save goes back.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/UIPlaceHolderTextView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <QPointer>

class ZQBaseUpdateIntroductionViewController final : public BaseViewController,
                                                     public ui::TextViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("一句话简介");
    static inline const QString kPlaceholder = QStringLiteral("请输入10-50个字");
    static constexpr quint64 kLimitNumber = 50;
    // A current introduction shorter than this is not put into the text view.
    static constexpr qsizetype kShownMinimum = 2;

    explicit ZQBaseUpdateIntroductionViewController(QObject *parent = nullptr);
    ~ZQBaseUpdateIntroductionViewController() override;

    // The base information's "summery" object ("content", "status", "reason", "id"); set before
    // the screen loads.
    sys::DictionaryPtr dic() const { return _dic; }
    void setDic(const sys::DictionaryPtr &dic) { _dic = dic; }

    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    ui::Label *reasonLabel() const { return _reasonLabel; }
    UIPlaceHolderTextView *nameTextView() const { return _nameTextView; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::Button *doneButton() const { return _doneButton; }

    void setupSubView();
    void updateData();
    void doneButtonAction();
    void requestUpLoadSummary();

    void textViewDidChange(ui::TextView *) override { }

protected:
    void viewDidLoad() override;

private:
    sys::DictionaryPtr _dic;
    QPointer<ZQKeyboardScrollView> _scrollView;
    QPointer<ui::Label> _reasonLabel;
    QPointer<UIPlaceHolderTextView> _nameTextView;
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::Button> _doneButton;
};
