/*
 * Wraps one trend card in a clear, clipping table cell, and passes each type and dictionary on to
 * the card while keeping its own copy for the getters.
 */
#include "home/ZQLineImagetableViewCell.h"

#include "home/FlowAnalysisLineNoParamView.h"
#include "ui/Screen.h"

ZQLineImagetableViewCell::ZQLineImagetableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    // Sized from the screen, not the cell: a 375-wide screen gives a 365-wide card.
    _flowView = new FlowAnalysisLineNoParamView(
        ui::Rect(5, 0, ui::Screen::size().width() - 10, kCardHeight), contentView());
}

void ZQLineImagetableViewCell::setType(qint64 type)
{
    _type = type;
    _flowView->setType(type);
}

void ZQLineImagetableViewCell::setDic(const sys::Value &dic)
{
    _dic = dic;
    _flowView->setDic(dic);
}
