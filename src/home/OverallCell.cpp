/*
 * Lays out four figures with captions as a two by two grid, split by a vertical and a horizontal
 * hairline. The constructor creates the labels in caption order and fills each figure with a
 * placeholder; callers later write the real texts through the label getters. Positions are set in
 * layoutSubviews alone, which works from the content view's current size.
 */
#include "home/OverallCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

constexpr double kOverallFigureHeight = 26;
constexpr double kOverallCaptionHeight = 18;

}  // namespace

OverallCell::OverallCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    const QStringList captions{QStringLiteral("总浏览量"), QStringLiteral("总收入（元）"),
        QStringLiteral("总订单数"), QStringLiteral("总评价数")};
    QList<ui::Label *> figures;
    for (const QString &caption : captions) {
        auto *figure = new ui::Label(ui::Rect(), contentView());
        figure->setFont(ui::Font::bold(20));
        figure->setTextColor(UIColorQMConstant::zq_orange());
        figure->setTextAlignment(ui::TextAlignment::Center);
        figure->setText(kEmptyFigure);
        figures << figure;
        auto *label = new ui::Label(ui::Rect(), contentView());
        label->setFont(ui::Font::system(13));
        label->setTextColor(UIColorQMConstant::zq_gray_500());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(caption);
        _captions << label;
    }
    // The indexes follow the caption list above, so reordering the captions without these lines
    // would put figures over the wrong caption.
    _pvLbl = figures.at(0);
    _totalIncomeLbl = figures.at(1);
    _orderCountLbl = figures.at(2);
    _commentLbl = figures.at(3);
    _vertical = new ui::View(ui::Rect(), contentView());
    _horizontal = new ui::View(ui::Rect(), contentView());
    _vertical->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _horizontal->setBackgroundColor(UIColorQMConstant::zq_gray_200());
}

void OverallCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    const double cellWidth = w / 2;
    const double cellHeight = h / 2;
    const QList<ui::Label *> figures{_pvLbl, _totalIncomeLbl, _orderCountLbl, _commentLbl};
    for (int i = 0; i < figures.size(); ++i) {
        const double x = (i % 2) * cellWidth;
        // Centres the figure and caption as one block in its quarter: at a height of 160 each row
        // is 80, so the top is (80 - 26 - 18) / 2 = 18 in the first row and 98 in the second.
        const double top = (i / 2) * cellHeight
            + (cellHeight - kOverallFigureHeight - kOverallCaptionHeight) / 2;
        figures.at(i)->setFrame(ui::Rect(x, top, cellWidth, kOverallFigureHeight));
        _captions.at(i)->setFrame(
            ui::Rect(x, top + kOverallFigureHeight, cellWidth, kOverallCaptionHeight));
    }
    // The 0.25 offset centres the half-point line on the boundary between the columns.
    _vertical->setFrame(ui::Rect(cellWidth - 0.25, 15, 0.5, h - 30));
    _horizontal->setFrame(ui::Rect(15, cellHeight - 0.25, w - 30, 0.5));
}
