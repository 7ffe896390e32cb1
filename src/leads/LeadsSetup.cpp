#include "leads/LeadsSetup.h"

#include "framework/ZQClassRegistry.h"

void LeadsSetup::install()
{
    // Screens of this layer add one registration line each.
}
