// The two-button switch in the conversation list's title: 消息 (conversations) and 生源
// (leads), the selected half grey with a white title, and a small orange dot on 生源 for an
// unread lead.
#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

class MessageSourceSelectView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kMessageTitle = QStringLiteral("消息");
    static inline const QString kSourceTitle = QStringLiteral("生源");
    static constexpr double kWidth = 140;
    static constexpr double kHeight = 30;

    explicit MessageSourceSelectView(const ui::Rect &frame, ui::View *superview = nullptr);

    ui::View *selectView() const { return _selectView; }
    ui::Button *messageButton() const { return _messageButton; }
    ui::Button *sourceButton() const { return _sourceButton; }
    ui::Label *noticeIcon() const { return _noticeIcon; }

private:
    void setUpSelectView();
    ui::Button *makeButton(const QString &title, const ui::Rect &frame);

    QPointer<ui::View> _selectView;
    QPointer<ui::Button> _messageButton;
    QPointer<ui::Button> _sourceButton;
    QPointer<ui::Label> _noticeIcon;
};
