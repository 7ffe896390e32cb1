/*
 * Lays out a settings row with a title and subtitle side by side, a notice under them, an arrow at
 * the right and an optional hairline at the bottom. The constructor makes the views without
 * frames, and layoutSubviews computes the frames from the cell's bounds. Changing the texts or the
 * line flag therefore asks for a new layout, since the text widths set the positions.
 */
#include "framework/ZQsetServicPhoneCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {
constexpr double kServicPhoneCellArrowSize = 14;
constexpr double kServicPhoneCellTextHeight = 16;
}  // namespace

ZQsetServicPhoneCell::ZQsetServicPhoneCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // Made before the other views because it fills the whole cell and has to lie beneath them.
    auto *back = new ui::View(ui::Rect(), contentView());
    back->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(ui::Rect(), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(ui::Font::system(15));
    title->setTextColor(UIColorQMConstant::zq_gray_600());
    auto *subtitle = new ui::Label(ui::Rect(), contentView());
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setFont(ui::Font::system(15));
    subtitle->setTextColor(UIColorQMConstant::zq_gray_400());
    auto *info = new ui::Label(ui::Rect(), contentView());
    info->setObjectName(QStringLiteral("infoLabel"));
    info->setFont(ui::Font::system(13));
    info->setTextColor(UIColorQMConstant::zq_gray_400());
    auto *arrow = new ui::ImageView(ui::Image::named(kArrowImageName), contentView());
    arrow->setContentMode(ui::View::ContentMode::Center);
    auto *line = new ui::View(ui::Rect(), contentView());
    line->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _backView = back;
    _titleLabel = title;
    _subtitleLabel = subtitle;
    _infoLabel = info;
    _turnView = arrow;
    _lineView = line;
}

void ZQsetServicPhoneCell::setIsNeedLine(bool on)
{
    // Only the flag is stored here; the line is shown or hidden in the next layout pass.
    _isNeedLine = on;
    setNeedsLayout();
}

void ZQsetServicPhoneCell::setTitle(
    const QString &title, const QString &subTitle, const QString &noticeStr)
{
    if (_titleLabel)
        _titleLabel->setText(title);
    if (_subtitleLabel)
        _subtitleLabel->setText(subTitle);
    if (_infoLabel)
        _infoLabel->setText(noticeStr);
    setNeedsLayout();
}

void ZQsetServicPhoneCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The back view covers the cell, so the pressed look has to be painted on it, and white
    // restored afterwards.
    if (_backView)
        _backView->setBackgroundColor(
            highlighted ? UIColorQMConstant::zq_gray_300() : ui::Color::whiteColor());
}

void ZQsetServicPhoneCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The huge width lets a label report its full one-line width, which is then capped below.
    const ui::Size unbounded(1e6, kServicPhoneCellTextHeight);
    if (_backView)
        _backView->setFrame(ui::Rect(0, 0, w, h));
    // The two text rows take 16 + 5 + 14 = 35 points, so starting 17 above the middle centres
    // them: in a 60-point cell they run from 13 to 48.
    const double top = h / 2 - 17;
    double titleRight = 10;
    if (_titleLabel) {
        // A long title stops at half the cell, 160 points of 320; a shorter one keeps its own
        // width and the subtitle follows 10 points after it.
        const double titleW = std::min(w / 2, _titleLabel->sizeThatFits(unbounded).width());
        _titleLabel->setFrame(ui::Rect(10, top, titleW, kServicPhoneCellTextHeight));
        titleRight = 10 + titleW;
    }
    if (_subtitleLabel) {
        const double subW = std::min((w - 45) / 2, _subtitleLabel->sizeThatFits(unbounded).width());
        // In a cell narrower than 45 points the cap turns negative, so the width is held at zero.
        _subtitleLabel->setFrame(
            ui::Rect(titleRight + 10, top, std::max(0.0, subW), kServicPhoneCellTextHeight));
    }
    if (_turnView)
        _turnView->setFrame(
            ui::Rect(w - 23, h / 2 - 7, kServicPhoneCellArrowSize, kServicPhoneCellArrowSize));
    // The notice ends 35 points before the right edge, clear of the arrow, which starts 23 before
    // it.
    if (_infoLabel)
        _infoLabel->setFrame(
            ui::Rect(10, top + kServicPhoneCellTextHeight + 5, std::max(0.0, w - 45), 14));
    if (_lineView) {
        _lineView->setFrame(ui::Rect(10, h - 0.5, std::max(0.0, w - 15), 0.5));
        _lineView->setHidden(!_isNeedLine);
    }
}
