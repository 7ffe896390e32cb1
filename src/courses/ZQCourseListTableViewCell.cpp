/*
 * Wraps the class-course view in a table row and passes taps on its "more" button to the delegate.
 * The inner view is built once, in the constructor, and refilled for each record. heightForData
 * adds the gap and layoutSubviews takes it off again.
 */
#include "courses/ZQCourseListTableViewCell.h"

#include "courses/ZQCourseListCellContentView.h"

#include "ui/Button.h"

#include <algorithm>

ZQCourseListTableViewCell::ZQCourseListTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    content();
}

ZQCourseListTableViewCell::~ZQCourseListTableViewCell() = default;

double ZQCourseListTableViewCell::heightForData(const ZQCourseModelPtr &model)
{
    return ZQCourseListCellContentView::heightForData(model) + kRowGap;
}

ZQCourseListCellContentView *ZQCourseListTableViewCell::content()
{
    if (_content)
        return _content;
    _content = new ZQCourseListCellContentView(contentView());
    _content->setBackgroundColor(ui::Color::whiteColor());
    // The handler reads _model when the tap comes, so a reused row reports the record it shows
    // now.
    _content->moreBtn()->addTarget(
        this, [this](ui::Control *) { clickBtn(); }, ui::Control::kTouchUpInside);
    return _content;
}

void ZQCourseListTableViewCell::setModel(const ZQCourseModelPtr &model)
{
    _model = model;
    content()->setModel(model);
}

void ZQCourseListTableViewCell::clickBtn()
{
    if (ZQCourseListTableViewCellDelegate *delegate = _delegate.get())
        delegate->clickMoreWithCell(this, _model);
}

void ZQCourseListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // A row of 134 leaves the inner view 124, its one-line height.
    content()->setFrame(ui::Rect(0, 0, area.width(), std::max(0.0, area.height() - kRowGap)));
}
