/*
 * Maps the reminder's members to JSON keys of the same names, in one table built on first use and
 * shared by all instances.
 */
#include "shell/RemindModel.h"

const sys::FieldTable &RemindModel::fields()
{
    using M = RemindModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("RemindModel",
        {
            sys::field("title", &M::title).json("title"),
            sys::field("content", &M::content).json("content"),
            sys::field("url", &M::url).json("url"),
            sys::field("isRemind", &M::isRemind).json("isRemind"),
        });
    return t;
}
