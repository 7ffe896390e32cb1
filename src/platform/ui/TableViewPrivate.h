// The table's pending batch of row and section changes.
#pragma once

#include "ui/TableView.h"

namespace ui {

struct TableView::Update {
    QSet<int> deletedSections;
    QSet<int> insertedSections;
    QSet<int> reloadedSections;
    QList<QPair<int, int>> sectionMoves;
    QSet<IndexPath> deletedRows;
    QSet<IndexPath> insertedRows;
    QSet<IndexPath> reloadedRows;
    QList<QPair<IndexPath, IndexPath>> rowMoves;
    bool animated = false;
};

}  // namespace ui
