/*
 * Keeps a title view as wide as its title and as high as its one or two lines. A text set on
 * either label emits textChanged, which leads to changeSelfFrame; that computes the frame and
 * applies it, or hands it to the frame change block. layoutSubviews then places the labels inside
 * whatever size the view has. The subtitle is created only on request, so the code checks
 * separately whether the label exists and whether it has text.
 */
#include "chat/ChatTitleView.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UILabelutils.h"
#include "ui/Font.h"

#include <cmath>

// Reads the old text before the base call replaces it and emits afterwards, so that a listener
// measuring the label sees the new text. The signal goes out even when both texts are equal; the
// listeners decide what counts as a change.
void ChatTitleLabel::setText(const QString &text)
{
    const QString old = ui::Label::text();
    ui::Label::setText(text);
    Q_EMIT textChanged(text, old);
}

ChatTitleView::ChatTitleView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    auto *title = new ChatTitleLabel(this);
    title->setBackgroundColor(ui::Color::clear());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(UIColorQMConstant::zq_gray_500());
    title->setFont(ui::Font::system(kTitleFontSize));
    _titleLabel = title;
    // The observation ends with the labels, which die with the view.
    connect(title, &ChatTitleLabel::textChanged, this,
        [this](const QString &newText, const QString &oldText) {
            if (newText != oldText)
                changeSelfFrame();
        });
    setNeedsLayout();
}

// Asking is enough to create the label and switch layoutSubviews to the two-line form;
// hasSubTitleLabel tests for it without that effect. The height changes only once the label gets
// text.
ChatTitleLabel *ChatTitleView::subTitleLabel()
{
    if (!_subTitleLabel) {
        auto *sub = new ChatTitleLabel(this);
        sub->setBackgroundColor(ui::Color::clear());
        sub->setTextAlignment(ui::TextAlignment::Center);
        sub->setTextColor(UIColorQMConstant::zq_gray_500());
        sub->setFont(ui::Font::system(kSubTitleFontSize));
        _subTitleLabel = sub;
        connect(sub, &ChatTitleLabel::textChanged, this,
            [this](const QString &, const QString &oldText) {
                // Only the first text resizes: later ones keep the two-line height.
                if (oldText.isNull())
                    changeSelfFrame();
            });
        setNeedsLayout();
    }
    return _subTitleLabel;
}

void ChatTitleView::changeSelfFrame()
{
    const double width = UILabelutils::labelLength(_titleLabel);
    // Tests for null, not for empty: a subtitle set to an empty but non-null text still counts as
    // a second line.
    const bool withSubtitle = _subTitleLabel && !_subTitleLabel->text().isNull();
    const ui::Rect frame(bounds().x(), bounds().y(), width,
        withSubtitle ? kHeightWithSubtitle : kHeightWithoutSubtitle);
    // With a block set, the view does not resize itself: the block must apply the frame, or the
    // old size stays. A title 80 points wide asks for 80 x 20 alone and 80 x 36 with a subtitle.
    if (_frameChangeBlock)
        _frameChangeBlock(this, frame);
    else
        setFrame(frame);
    setNeedsLayout();
}

void ChatTitleView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double titleHeight = std::ceil(_titleLabel->font().lineHeight());
    if (!_subTitleLabel) {
        _titleLabel->setFrame(ui::Rect(0, 0, width(), height()));
        return;
    }
    const double subHeight = std::ceil(_subTitleLabel->font().lineHeight());
    _titleLabel->setFrame(ui::Rect(0, 0, width(), titleHeight));
    // The subtitle hangs from the bottom edge: at height 36, a line height rounded up to 12 puts
    // it at y 24.
    _subTitleLabel->setFrame(ui::Rect(0, height() - subHeight, width(), subHeight));
}
