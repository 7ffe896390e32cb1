#include "institution/InstitutionSetup.h"

void InstitutionSetup::install()
{
    // Screens of this layer add one registration line each; the profile pieces built so far
    // (forms, slots, rings, rows) are views that those screens place.
}
