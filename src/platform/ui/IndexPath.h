// A row (or item) in a section of a table or collection.
#pragma once

#include <QHashFunctions>

#include <compare>

namespace ui {

struct IndexPath {
    int section = -1;
    int row = -1;

    static IndexPath forRow(int row, int section) { return IndexPath{section, row}; }
    static IndexPath forItem(int item, int section) { return IndexPath{section, item}; }
    int item() const { return row; }
    bool isValid() const { return section >= 0 && row >= 0; }
    auto operator<=>(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &p, size_t seed = 0)
{
    return qHashMulti(seed, p.section, p.row);
}

}  // namespace ui
