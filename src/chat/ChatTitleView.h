// A self-sizing title of one or two lines: a title and, once it has text, a small subtitle
// under it. The view follows the texts of both labels and takes the width of the title.
#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

// A label that reports its text changes (new and old text) to the title view that holds it.
class ChatTitleLabel final : public ui::Label {
    Q_OBJECT
public:
    explicit ChatTitleLabel(ui::View *superview = nullptr) : ui::Label(ui::Rect(), superview) { }
    void setText(const QString &text);

Q_SIGNALS:
    void textChanged(const QString &newText, const QString &oldText);
};

class ChatTitleView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kTitleFontSize = 17;
    static constexpr double kSubTitleFontSize = 10;
    static constexpr double kHeightWithSubtitle = 36;
    static constexpr double kHeightWithoutSubtitle = 20;

    using FrameChangeBlock = std::function<void(ChatTitleView *view, const ui::Rect &frame)>;

    explicit ChatTitleView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ChatTitleLabel *titleLabel() const { return _titleLabel; }
    // Made on first use; the title then moves to the top.
    ChatTitleLabel *subTitleLabel();
    bool hasSubTitleLabel() const { return _subTitleLabel; }

    void setFrameChangeBlock(FrameChangeBlock block) { _frameChangeBlock = std::move(block); }

    void changeSelfFrame();
    void layoutSubviews() override;

private:
    QPointer<ChatTitleLabel> _titleLabel;
    QPointer<ChatTitleLabel> _subTitleLabel;
    FrameChangeBlock _frameChangeBlock;
};
