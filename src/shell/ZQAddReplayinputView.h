// The panel in which a user adds or edits an automatic or quick reply: close and finish buttons,
// a title ("添加" or "编辑") and a text area limited to 150 characters with an "n/150" counter.
// Its owner adds the finish button's action and saves the text.
#pragma once

#include "framework/UIPlaceHolderTextView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/View.h"

#include <QPointer>

class ZQAddReplayinputView final : public ui::View, public ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr quint64 kLimit = 150;
    static inline const QString kCounterFormat = QStringLiteral("%ld/150");
    static inline const QString kAddTitle = QStringLiteral("添加");
    static inline const QString kEditTitle = QStringLiteral("编辑");
    static inline const QString kCloseImage = QStringLiteral("ic_close");
    static inline const QString kFinishImage = QStringLiteral("ic_correct");
    static constexpr quint64 kTypeAdd = 0;
    static constexpr quint64 kTypeEdit = 1;

    explicit ZQAddReplayinputView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQAddReplayinputView() override;

    quint64 type() const { return _type; }
    // 1 shows "编辑", 0 "添加"; any other value is kept but leaves the title.
    void setType(quint64 type);

    QString text() const;
    // Puts a text to edit into the area; the counter follows its length.
    void setText(const QString &text);
    bool becomeFirstResponder();
    bool resignFirstResponder();
    void cancelBtnAction(QObject *sender);

    ui::Button *cancleBtn();
    ui::Button *finishBtn();
    ui::Label *titleLabel();
    UIPlaceHolderTextView *textView();
    // The counter's text for the area's current length.
    QString counterText() const;

    void textViewDidChange(ui::TextView *view) override;
    void layoutSubviews() override;

private:
    void refreshCounter();

    QPointer<ui::View> _whiteView;
    QPointer<ui::Button> _cancleBtn;
    QPointer<ui::Button> _finishBtn;
    QPointer<ui::Label> _titleLabel;
    QPointer<UIPlaceHolderTextView> _textView;
    quint64 _type = kTypeAdd;
};
