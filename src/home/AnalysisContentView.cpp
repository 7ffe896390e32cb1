/*
 * Builds a tile from three child views whose look depends on two numbers, the analysis style and
 * the data style. The constructor creates the children once, and setupContent then fills in their
 * colour, text and image, again whenever the data style changes. Layout places the icon and title
 * from the size of the current image, so a new image has to be followed by a layout request.
 */
#include "home/AnalysisContentView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kTileStrokeHeight = 5;
constexpr double kTileTitleGap = 16;
constexpr double kTileTitleHeight = 18;

}  // namespace

AnalysisContentView::AnalysisContentView(
    quint64 anylsisStyle, quint64 dataStyle, ui::View *superview)
    : ui::Control(ui::Rect(), superview), _anylsisStyle(anylsisStyle), _dataStyle(dataStyle)
{
    setBackgroundColor(ui::Color::whiteColor());
    _strokeView = new ui::View(ui::Rect(), this);
    // The children refuse touches so that the control itself receives them wherever the tile is
    // pressed.
    _strokeView->setUserInteractionEnabled(false);
    _iconImgView = new ui::ImageView(ui::Image(), this);
    _iconImgView->setUserInteractionEnabled(false);
    _titleLabel = new ui::Label(ui::Rect(), this);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setUserInteractionEnabled(false);
    setupContent();
}

void AnalysisContentView::setDataStyle(quint64 dataStyle)
{
    if (dataStyle == _dataStyle)
        return;
    _dataStyle = dataStyle;
    setupContent();
}

void AnalysisContentView::setupContent()
{
    ++_setupCount;
    QString icon;
    if (_anylsisStyle == 0) {
        _strokeView->setBackgroundColor(UIColorQMConstant::zq_orange_200());
        _titleLabel->setText(QStringLiteral("来源分析"));
        icon = _dataStyle == 1 ? QStringLiteral("ic_data_chart.png")
                               : QStringLiteral("ic_data_chart_gray.png");
    } else if (_anylsisStyle == 1) {
        _strokeView->setBackgroundColor(UIColorQMConstant::zq_blue_300());
        _titleLabel->setText(QStringLiteral("地域分析"));
        icon = _dataStyle == 1 ? QStringLiteral("ic_data_map.png")
                               : QStringLiteral("ic_data_map_gray.png");
    } else {
        // An unknown analysis style leaves the bar, title and icon as they were, though the setup
        // has been counted.
        return;
    }
    // Another data style keeps the image already shown, while the bar and title are still set.
    if (_dataStyle == 0 || _dataStyle == 1)
        _iconImgView->setImage(ui::Image::named(icon));
    setNeedsLayout();
}

void AnalysisContentView::layoutSubviews()
{
    ui::Control::layoutSubviews();
    const ui::Rect bounds = this->bounds();
    _strokeView->setFrame(ui::Rect(0, 0, bounds.width(), kTileStrokeHeight));
    // Centres icon, gap and title as one group. With a 40-high icon in a 104-high tile the group
    // is 40 + 16 + 18 = 74, so the icon starts at 15 and the title at 71.
    const ui::Size icon = _iconImgView->image().size();
    const double group = icon.height() + kTileTitleGap + kTileTitleHeight;
    const double top = (bounds.height() - group) / 2;
    _iconImgView->setFrame(
        ui::Rect((bounds.width() - icon.width()) / 2, top, icon.width(), icon.height()));
    _titleLabel->setFrame(
        ui::Rect(0, top + icon.height() + kTileTitleGap, bounds.width(), kTileTitleHeight));
}
