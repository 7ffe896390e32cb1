/*
 * Registers a factory for each row under that class's own kNibName, which hides the base's.
 */
#include "framework/NoCouponCell.h"

void NoCouponCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new NoCouponCell(); });
}

void SearchNodataCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new SearchNodataCell(); });
}
