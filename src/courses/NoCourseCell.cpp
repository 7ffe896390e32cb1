/*
 * Hands the nib loader a factory for the empty-list row.
 */
#include "courses/NoCourseCell.h"

void NoCourseCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new NoCourseCell(); });
}
