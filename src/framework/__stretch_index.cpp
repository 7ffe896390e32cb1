/*
 * Compares image keys by exact runtime class first, which makes the static cast valid, then by
 * both caps before the longer path.
 */
#include "framework/__stretch_index.h"

#include <typeinfo>

__stretch_index::__stretch_index(QObject *parent) : QObject(parent) { }

bool __stretch_index::isEqual(const QObject *other) const
{
    if (!other || typeid(*other) != typeid(__stretch_index))
        return false;
    const auto *index = static_cast<const __stretch_index *>(other);
    return index->_leftCapWidth == _leftCapWidth && index->_topCapHeight == _topCapHeight
        && index->_path == _path;
}
