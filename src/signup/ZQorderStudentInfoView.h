// The order detail's student block: the header with "查看留言", six lines about the student and
// the order, and the buttons to chat with the student and to call the student back. Filled
// from `dic` at layout time.
#pragma once

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

class ZQorderStudentInfoView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 242;

    explicit ZQorderStudentInfoView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQorderStudentInfoView() override;

    sys::Value dic() const { return _dic; }
    void setDic(const sys::Value &dic);

    ui::Button *seeReMarks() const { return _seeReMarks; }
    ui::Button *sendMessage() const { return _sendMessage; }
    ui::Button *callBtn() const { return _callBtn; }
    // The six lines, top to bottom.
    QList<ui::Label *> lines() const;

    void layoutSubviews() override;

private:
    ui::Label *labelWithFont(const ui::Font &font, const ui::Color &color);
    // The lines from `dic`; the frames wait for the layout.
    void fillTexts();

    sys::Value _dic;
    QPointer<ui::Label> _headerLabel;
    QPointer<ui::Button> _seeReMarks;
    QPointer<ui::View> _topLine;
    QList<QPointer<ui::Label>> _lines;
    QPointer<ui::View> _bottomLine;
    QPointer<ui::Button> _sendMessage;
    QPointer<ui::Button> _callBtn;
    QPointer<ui::View> _separator;
};
