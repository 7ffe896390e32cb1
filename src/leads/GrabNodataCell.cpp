/*
 * Clears both backgrounds so that the page's own colour shows through the empty row, and hands
 * nibLoader a factory for it.
 */
#include "leads/GrabNodataCell.h"

#include "framework/nibLoader.h"

GrabNodataCell::GrabNodataCell(const QString &reuseIdentifier) : NoDataCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setNodataText(kText);
}

void GrabNodataCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new GrabNodataCell(); });
}
