/*
 * Lays out five captioned number fields and the notice from top to bottom, with y carrying the
 * next free position, and ends by sizing the scrolled content to fit. The positions are worked out
 * once, in the constructor, from the width at that time, so the frame passed in must already have
 * its real width.
 */
#include "institution/ZQsetServerPhoneContentView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"

ZQsetServerPhoneContentView::ZQsetServerPhoneContentView(const ui::Rect &frame, ui::View *superview)
    : ZQKeyboardScrollView(frame, superview)
{
    setupSubView();
}

void ZQsetServerPhoneContentView::setupSubView()
{
    using namespace UIColorQMConstant;
    const double w = width();
    double y = 10;
    // Each row takes 74 points: the first caption runs from 10 to 25, its field from 30 to 74, and
    // the next row starts at 84. After five rows y is 380, where the notice begins.
    for (int i = 0; i < kFieldCount; ++i) {
        auto *caption = new ui::Label(ui::Rect(10, y, 200, 15), this);
        caption->setFont(ui::Font::system(13));
        caption->setTextColor(zq_gray_500());
        caption->setBackgroundColor(ui::Color::clear());
        caption->setText(kCaptions.at(i));
        auto *field = new ui::TextField(ui::Rect(0, caption->frame().bottom() + 5, w, 44), this);
        field->setFont(ui::Font::system(15));
        // Typed digits read as text, not as the grey of a placeholder.
        field->setTextColor(zq_gray_600());
        field->setBackgroundColor(ui::Color::whiteColor());
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        // The field spans the full width, so this empty 10-point view indents its text to line up
        // with the caption.
        field->setLeftView(new ui::View(ui::Rect(0, 0, 10, 44)));
        field->setLeftViewMode(ui::TextField::ViewMode::Always);
        _phones[size_t(i)] = field;
        y = field->frame().bottom() + 10;
    }
    _noticeLabel = new ui::Label(ui::Rect(), this);
    _noticeLabel->setFont(ui::Font::system(13));
    _noticeLabel->setTextColor(zq_gray_500());
    _noticeLabel->setNumberOfLines(0);
    _noticeLabel->setText(kNotice);
    // Measured with the label's own font and final width; another value for either could cut off
    // the wrapped text.
    const double noticeHeight
        = NSStringutils::stringHeightWithFont(kNotice, _noticeLabel->font(), w - 20);
    _noticeLabel->setFrame(ui::Rect(10, y, w - 20, noticeHeight));
    setContentSize(ui::Size(w, _noticeLabel->frame().bottom() + 30));
}
