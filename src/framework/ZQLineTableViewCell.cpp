/*
 * Styles a table row and manages two image views that are made on demand. setHiddenLine and
 * didMoveToSuperview both end in applyLine, which attaches or detaches the line to match the
 * hidden flag. setCellInfoWithDic stores its dictionary before it calls the virtual setCellUI, so
 * a derived row can draw from dic().
 */
#include "framework/ZQLineTableViewCell.h"

#include "framework/UIImagenuvo.h"

#include "api/UIColorQuillet.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZQLineTableViewCell::ZQLineTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    if (detailTextLabel())
        detailTextLabel()->setFont(ui::Font::system(15));
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(SelectionStyle::Gray);
}

ui::Image ZQLineTableViewCell::imageWithColor(const ui::Color &color, const ui::Size &size)
{
    return UIImagenuvo::imageWithColor(color, size);
}

// The QPointers turn null once a view has been destroyed elsewhere, so nothing is deleted twice.
ZQLineTableViewCell::~ZQLineTableViewCell()
{
    // The line while hidden and the warning picture are in no view: the cell owns them then.
    for (ui::ImageView *own : {_lineImageView.data(), _unFinishImageView.data()})
        if (own && !own->superview())
            delete own;
}

ui::ImageView *ZQLineTableViewCell::lineImageView()
{
    if (!_lineImageView) {
        const double w = width();
        const double h = height();
        auto *line = new ui::ImageView(
            imageWithColor(UIColorQuillet::zq_colorWithARGB(0xE6E6E6), ui::Size(w, 0.5)));
        line->setObjectName(QStringLiteral("lineImageView"));
        // In a row 320 wide the line starts at 15 and is 290 wide, or spans all 320 with the
        // offset flag. The frame is computed only here, so setLineOffset has to be called before
        // the line is first made, which didMoveToSuperview also triggers.
        const double x = _lineOffset ? 0 : 15;
        line->setFrame(ui::Rect(x, h - 0.5, w - 2 * x, 0.5));
        _lineImageView = line;
    }
    return _lineImageView;
}

ui::ImageView *ZQLineTableViewCell::unFinishImageView()
{
    if (!_unFinishImageView) {
        _unFinishImageView = new ui::ImageView(ui::Image::named(kWarningImageName));
        _unFinishImageView->setObjectName(QStringLiteral("unFinishImageView"));
    }
    const ui::Size s = _unFinishImageView->image().size();
    // Recomputed on each call to follow the row's current size. A picture 20 high in a row 44 high
    // gets y = 12.
    _unFinishImageView->setFrame(
        ui::Rect(width() - 58, (height() - s.height()) / 2, s.width(), s.height()));
    return _unFinishImageView;
}

void ZQLineTableViewCell::applyLine()
{
    ui::ImageView *line = lineImageView();
    // A detached line stays in _lineImageView, so it can be shown again without being rebuilt.
    if (_hiddenLine)
        line->removeFromSuperview();
    else if (line->superview() != contentView())
        contentView()->addSubview(line);
}

void ZQLineTableViewCell::setHiddenLine(bool hidden)
{
    _hiddenLine = hidden;
    applyLine();
}

void ZQLineTableViewCell::didMoveToSuperview()
{
    ui::TableViewCell::didMoveToSuperview();
    applyLine();
}

void ZQLineTableViewCell::setCellInfoWithDic(const sys::Value &dic)
{
    // Nil or empty input leaves the previous dictionary and drawing as they were.
    sys::DictionaryPtr d = dic.dictionary();
    if (!d || d->isEmpty())
        return;
    _dic = dic;
    setCellUI();
}
