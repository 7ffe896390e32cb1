/*
 * Builds and places an empty-state panel: one container holding an icon, a title, a notice of up
 * to two lines and a button, stacked from top to bottom. The constructor creates the views through
 * setupView, and layoutSubviews computes their frames from the current bounds, so the first layout
 * and later ones share the same code. The notice's text is not set here.
 */
#include "institution/ZQNOImageDataView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kContainerHeight = 200;
// Distance from the middle of the view up to the container's top. In a view 500 high the container
// spans 130 to 330, its centre 20 points above the middle.
constexpr double kContainerRaise = 120;
constexpr double kIconWidth = 44;
constexpr double kIconHeight = 54;
constexpr double kButtonWidth = 180;
constexpr double kButtonHeight = 44;

}  // namespace

ZQNOImageDataView::ZQNOImageDataView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setupView();
}

void ZQNOImageDataView::setupView()
{
    _container = new ui::View(ui::Rect(), this);
    _iconView = new ui::ImageView(ui::Image::named(kIconName), _container);
    _iconView->setBackgroundColor(ui::Color::clear());
    _titleLabel = new ui::Label(ui::Rect(), _container);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _titleLabel->setText(kTitleText);
    _noticelimitLabel = new ui::Label(ui::Rect(), _container);
    _noticelimitLabel->setFont(ui::Font::system(13));
    _noticelimitLabel->setTextAlignment(ui::TextAlignment::Center);
    _noticelimitLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _noticelimitLabel->setNumberOfLines(2);
    _addButton = new ui::Button(ui::Button::Type::Custom, _container);
    _addButton->setBackgroundColor(UIColorQMConstant::zq_orange());
    _addButton->setTitle(kAddTitle);
    _addButton->setTitleColor(ui::Color::whiteColor());
    _addButton->titleLabel()->setFont(ui::Font::system(17));
    _addButton->setCornerRadius(4);
    // Comes last because layoutSubviews uses all five views without checking them.
    layoutSubviews();
}

void ZQNOImageDataView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    _container->setFrame(
        ui::Rect(0, bounds().height() / 2 - kContainerRaise, width, kContainerHeight));
    _iconView->setFrame(ui::Rect((width - kIconWidth) / 2, 0, kIconWidth, kIconHeight));
    // Rows chain downwards, each reading the frame set just before: the icon ends at 54, the title
    // at 81, the notice at 139.
    _titleLabel->setFrame(ui::Rect(0, _iconView->frame().bottom() + 10, width, 17));
    _noticelimitLabel->setFrame(ui::Rect(0, _titleLabel->frame().bottom() + 20, width, 38));
    _addButton->setFrame(ui::Rect((width - kButtonWidth) / 2,
        _noticelimitLabel->frame().bottom() + 20, kButtonWidth, kButtonHeight));
}
