/*
 * Builds a settings row from a band holding a title and a switch, with a wrapping notice below the
 * band. The constructor creates the children once, the labels and the switch without frames; the
 * setters change only their content, and layoutSubviews places them from the current width and
 * texts. Both text setters ask for a new layout pass, because the notice's height depends on its
 * text.
 */
#include "shell/ZQsetMessageSwitchTableCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/Text.h"

#include <algorithm>

ZQsetMessageSwitchTableCell::ZQsetMessageSwitchTableCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    // The band gets its frame here only. layoutSubviews reads its height back to place the other
    // children but never resizes it.
    auto *band
        = new ui::View(ui::Rect(0, 0, ui::Screen::size().width(), kBandHeight), contentView());
    band->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(ui::Rect(), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(ui::Font::system(15));
    title->setTextColor(UIColorQMConstant::zq_gray_500());
    auto *toggle = new ui::Switch(ui::Rect(), contentView());
    toggle->setObjectName(QStringLiteral("receiveMsgSwitch"));
    toggle->setOnTintColor(UIColorQMConstant::zq_orange());
    auto *notice = new ui::Label(ui::Rect(), contentView());
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setFont(ui::Font::system(12));
    notice->setTextColor(UIColorQMConstant::zq_gray_400());
    notice->setNumberOfLines(0);
    notice->setBackgroundColor(ui::Color::clear());
    _backView = band;
    _titleLabel = title;
    _receiveMsgSwitch = toggle;
    _noticeLabel = notice;
}

void ZQsetMessageSwitchTableCell::setTitle(const QString &title, const QString &noticeStr)
{
    _titleLabel->setText(title);
    _noticeLabel->setText(noticeStr);
    setNeedsLayout();
}

void ZQsetMessageSwitchTableCell::setNoticeStr(const QString &noticeStr)
{
    _noticeLabel->setText(noticeStr);
    setNeedsLayout();
}

void ZQsetMessageSwitchTableCell::setSwitch(bool on)
{
    _receiveMsgSwitch->setOn(on, false);
}

void ZQsetMessageSwitchTableCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double band = _backView->frame().height();
    // Title and switch are centred on the band. With a band of 44 and a row 375 wide, the title
    // spans x 10 to 295 at y 13, and the switch spans x 315 to 365 at y 7.
    _titleLabel->setFrame(ui::Rect(10, band / 2 - 9, std::max(0.0, w - 90), 18));
    _receiveMsgSwitch->setFrame(ui::Rect(w - 60, band / 2 - 15, 50, 30));
    const QString notice = _noticeLabel->text();
    const double noticeW = std::max(0.0, ui::Screen::size().width() - 30);
    // The height limit of 1e6 is practically unbounded, so the width alone decides the wrapping. A
    // notice of blanks only takes no height and is hidden below.
    const double noticeH = notice.trimmed().isEmpty()
        ? 0
        : ui::boundingSize(notice, _noticeLabel->font(), ui::Size(noticeW, 1e6)).height();
    _noticeLabel->setFrame(ui::Rect(0, band + 5, noticeW, noticeH));
    _noticeLabel->setHidden(notice.trimmed().isEmpty());
}
