#include "im/core/AutoResponseList.h"

#include "im/core/IMModelConverters.h"

const sys::FieldTable &AutoResponseSetting::fields()
{
    using M = AutoResponseSetting;
    static const sys::FieldTable t = sys::FieldTable::of<M>("AutoResponseSetting",
        {
            sys::field("enable", &M::enable).json("enable"),
            sys::field("contentId", &M::contentId).json("content_id"),
        });
    return t;
}

const sys::FieldTable &AutoResponseItem::fields()
{
    using M = AutoResponseItem;
    static const sys::FieldTable t = sys::FieldTable::of<M>("AutoResponseItem",
        {
            sys::field("contentId", &M::contentId).json("id"),
            sys::field("selected", &M::selected).json("selected"),
            sys::field("content", &M::content).json("content"),
            sys::field("createTime", &M::createTime).json("create_time"),
        });
    return t;
}

const sys::FieldTable &AutoResponseList::fields()
{
    using M = AutoResponseList;
    static const sys::FieldTable t = sys::FieldTable::of<M>("AutoResponseList",
        {
            sys::field("setting", &M::setting)
                .json("setting")
                .transform(IMModelConverters::toModel(&AutoResponseSetting::fields)),
            sys::field("list", &M::list)
                .json("list")
                .transform(IMModelConverters::toModelList(&AutoResponseItem::fields)),
            sys::field("vipLevel", &M::vipLevel).json("vip_level"),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &IMUserOnlieStatusResult::fields()
{
    using M = IMUserOnlieStatusResult;
    static const sys::FieldTable t = sys::FieldTable::of<M>("IMUserOnlieStatusResult",
        {sys::field("onlineStatus", &M::onlineStatus).json("online_status")});
    return t;
}
