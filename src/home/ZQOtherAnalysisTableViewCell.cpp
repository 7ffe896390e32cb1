#include "home/ZQOtherAnalysisTableViewCell.h"

#include "home/AnalysisContentView.h"

ZQOtherAnalysisTableViewCell::ZQOtherAnalysisTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    leftContentView();
    rightContentView();
}

AnalysisContentView *ZQOtherAnalysisTableViewCell::leftContentView()
{
    if (!_leftContentView) {
        _leftContentView = new AnalysisContentView(0, 0, contentView());
        _leftContentView->addTarget(
            this, [this](ui::Control *) { tapped(true); }, ui::Control::kTouchUpInside);
    }
    return _leftContentView;
}

AnalysisContentView *ZQOtherAnalysisTableViewCell::rightContentView()
{
    if (!_rightContentView) {
        _rightContentView = new AnalysisContentView(1, 0, contentView());
        _rightContentView->addTarget(
            this, [this](ui::Control *) { tapped(false); }, ui::Control::kTouchUpInside);
    }
    return _rightContentView;
}

void ZQOtherAnalysisTableViewCell::setLeftDataStyle(quint64 style)
{
    _leftDataStyle = style;
    leftContentView()->setDataStyle(style);
}

void ZQOtherAnalysisTableViewCell::setRightDataStyle(quint64 style)
{
    _rightDataStyle = style;
    rightContentView()->setDataStyle(style);
}

void ZQOtherAnalysisTableViewCell::tapped(bool left)
{
    // A copy: the block may reload the table and reuse this row.
    const SelectedBlock block = left ? _leftSectionSelectedBlock : _rightSectionSelectedBlock;
    if (block)
        block();
}

void ZQOtherAnalysisTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double width = (bounds.width() - 15) / 2;
    _leftContentView->setFrame(ui::Rect(6, 0, width, bounds.height()));
    _rightContentView->setFrame(ui::Rect(6 + width + 3, 0, width, bounds.height()));
}
