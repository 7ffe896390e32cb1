/*
 * Maps an account's number and role to the JSON keys of the same names, without conversion.
 */
#include "im/core/SimpleUserModel.h"

const sys::FieldTable &SimpleUserModel::fields()
{
    using M = SimpleUserModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("SimpleUserModel",
        {
            sys::field("number", &M::number).json("number"),
            sys::field("role", &M::role).json("role"),
        });
    return t;
}
