/*
 * Maps a broadcast's two JSON keys onto the model: content binds directly to its public member,
 * while url passes through accessors because its member is private.
 */
#include "home/BroadcastModel.h"

const sys::FieldTable &BroadcastModel::fields()
{
    using M = BroadcastModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("BroadcastModel"),
        {
            sys::field("content", &M::content).json("content"),
            sys::field(
                "url", sys::FieldKind::String,
                [](const sys::Model &m) {
                    const QString url = static_cast<const M &>(m).url();
                    // A null url becomes an absent value, and an absent value is read back as
                    // null.
                    return url.isNull() ? sys::Value() : sys::Value(url);
                },
                [](sys::Model &m, const sys::Value &v) {
                    static_cast<M &>(m).setUrl(v.isNothing() ? QString() : v.toString());
                })
                .json("url"),
        });
    return table;
}
