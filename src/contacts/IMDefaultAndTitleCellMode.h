// A row model kind of the cell-mode table that adds nothing to the base.
#pragma once

#include "contacts/BaseCellMode.h"

class IMDefaultAndTitleCellMode : public BaseCellMode {
    Q_OBJECT
};
