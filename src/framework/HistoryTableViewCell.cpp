/*
 * Shows one search history entry as an icon, a word and a bottom line. The constructor makes the
 * views inside contentView without frames, setData fills in the word, and layoutSubviews gives the
 * views their places from the row's current size.
 */
#include "framework/HistoryTableViewCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr double kHistoryIconSize = 16;
constexpr double kHistoryIconLeft = 15;
constexpr double kHistoryNameGap = 10;
// With the height of 16 this centres the word in a row of kRowHeight: 12 + 16 + 12 = 40. Unlike
// the icon, the word does not follow another row height.
constexpr double kHistoryNameTop = 12;
constexpr double kHistoryNameHeight = 16;
constexpr double kHistoryFontSize = 14;
}  // namespace

HistoryTableViewCell::HistoryTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    setBackgroundView(new ui::View());
    setSelectionStyle(SelectionStyle::Gray);

    _iconView = new ui::ImageView(ui::Image::named(QString::fromLatin1(kIconImage)), contentView());
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(kHistoryFontSize));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _lineView = new ui::View(ui::Rect(), contentView());
    _lineView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
}

void HistoryTableViewCell::setData(const SearchHistoryModelPtr &data)
{
    // A null entry also leaves data() returning the earlier one, so the stored entry and the word
    // shown stay in step.
    if (!data)
        return;
    _data = data;
    _nameLabel->setText(data->name());
}

void HistoryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    _iconView->setFrame(
        ui::Rect(kHistoryIconLeft, (h - kHistoryIconSize) / 2, kHistoryIconSize, kHistoryIconSize));
    // The word starts at 15 + 16 + 10 = 41; in a row 320 wide it gets 320 - 10 - 41 = 269. The
    // clamp below keeps a very narrow row from giving a negative width.
    const double nameLeft = _iconView->frame().right() + kHistoryNameGap;
    _nameLabel->setFrame(ui::Rect(nameLeft, kHistoryNameTop,
        std::max(0.0, w - kHistoryNameGap - nameLeft), kHistoryNameHeight));
    // One device pixel high, whatever the screen's scale.
    const double hairline = 1.0 / ui::Screen::scale();
    _lineView->setFrame(ui::Rect(0, h - hairline, w, hairline));
    // Done after the base layout, so the full row width is what remains; the view may be absent.
    if (ui::View *selected = selectedBackgroundView()) {
        ui::Rect f = selected->frame();
        f.setWidth(w);
        selected->setFrame(f);
    }
}
