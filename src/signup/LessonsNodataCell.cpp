/*
 * Builds an empty-list row and stacks its picture, message and optional button as one centred
 * block. The constructor hides the base row's icon, adds the row's own picture and shows the
 * button. Whether the button takes part is read again at each layout from its superview and hidden
 * flag, so a screen that removes or hides it needs no other call than a new layout.
 */
#include "signup/LessonsNodataCell.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLessonsNodataTipSide = 80;
constexpr double kLessonsNodataGap = 15;
constexpr double kLessonsNodataMargin = 30;
constexpr double kLessonsNodataButtonWidth = 120;
constexpr double kLessonsNodataButtonHeight = 36;
}  // namespace

LessonsNodataCell::LessonsNodataCell(const QString &reuseIdentifier) : NoDataCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    // The row's own tip picture takes the place of the base row's face.
    iconView()->setHidden(true);
    _tipImageView = new ui::ImageView(ui::Image::named(kTipImage));
    _tipImageView->setContentMode(ContentMode::AspectFit);
    contentView()->addSubview(_tipImageView);
    button()->setTitle(kButtonTitle);
    button()->setHidden(false);
}

LessonsNodataCell::~LessonsNodataCell()
{
    // A button taken out of the row has no parent left to delete it.
    if (ui::Button *action = button(); action && !action->superview())
        delete action;
}

void LessonsNodataCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new LessonsNodataCell(); });
}

void LessonsNodataCell::layoutSubviews()
{
    // The base lays out first, so the frames set below win over any it gives the same views.
    NoDataCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    ui::Label *message = infoLableView();
    ui::Button *action = button();
    // A button that is hidden or out of the row takes no space, and the picture and message are
    // then centred without it.
    const bool withButton = action->superview() && !action->isHidden();
    const double textWidth = std::max(0.0, area.width() - 2 * kLessonsNodataMargin);
    // The large height bound lets the message wrap freely; rounding up keeps a fractional height
    // from cutting its last line.
    const double textHeight = std::ceil(message->sizeThatFits(ui::Size(textWidth, 10000)).height());
    // With a message 20 high the block is 80 + 15 + 20 = 115, or 115 + 15 + 36 = 166 with the
    // button; in an area 400 high the latter starts at floor(234 / 2) = 117.
    const double blockHeight = kLessonsNodataTipSide + kLessonsNodataGap + textHeight
        + (withButton ? kLessonsNodataGap + kLessonsNodataButtonHeight : 0);
    double top = std::floor((area.height() - blockHeight) / 2);
    _tipImageView->setFrame(ui::Rect((area.width() - kLessonsNodataTipSide) / 2, top,
        kLessonsNodataTipSide, kLessonsNodataTipSide));
    top += kLessonsNodataTipSide + kLessonsNodataGap;
    message->setFrame(ui::Rect(kLessonsNodataMargin, top, textWidth, textHeight));
    top += textHeight + kLessonsNodataGap;
    if (withButton)
        action->setFrame(ui::Rect((area.width() - kLessonsNodataButtonWidth) / 2, top,
            kLessonsNodataButtonWidth, kLessonsNodataButtonHeight));
}
