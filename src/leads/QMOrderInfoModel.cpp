/*
 * Turns the platform's JSON into order objects through one table that ties each member to its JSON
 * key. The table is built on first use and then shared, and the property mapper is derived from
 * it, so a changed key has to be edited only there. Lists are read element by element through
 * modelWithJson, so one unreadable element costs only itself. The avatar functions build the
 * address that asks for the picture at the size the cards show.
 */
#include "leads/QMOrderInfoModel.h"

#include "sys/Error.h"
#include "sys/Format.h"
#include "sys/JsonAdapter.h"
#include "sys/Logger.h"
#include "ui/Screen.h"

#include <cmath>

const sys::FieldTable &QMOrderInfoModel::fields()
{
    using M = QMOrderInfoModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("QMOrderInfoModel"),
        {
            sys::field("vipStatus", &M::vipStatus).json("vipStatus"),
            sys::field("vipUrl", &M::vipUrl).json("vipUrl"),
            sys::field("disPatchID", &M::disPatchID).json("dispatch_id"),
            sys::field("userName", &M::userName).json("name"),
            sys::field("number", &M::number).json("number"),
            sys::field("avatarUrl", &M::avatarUrl).json("avatar"),
            sys::field("phoneNumber", &M::phoneNumber).json("mobile"),
            sys::field("price", &M::price).json("price"),
            sys::field("lessonTime", &M::lessonTime).json("lesson_time"),
            sys::field("lessonAddress", &M::lessonAddress).json("lesson_address"),
            sys::field("lessonWay", &M::lessonWay).json("lesson_way"),
            sys::field("orderDescription", &M::orderDescription).json("description"),
            sys::field("orderStatus", &M::orderStatus).json("dispatch_status"),
            sys::field("remainTime", &M::remainTime).json("remain_time"),
            sys::field("remindDesc", &M::remindDesc).json("remind_desc"),
            sys::field("imPage", &M::imPage).json("im_page"),
            sys::field("remindColor", &M::remindColor).json("remind_color"),
            sys::field("subject", &M::subject).json("subject"),
            sys::field("useMobile", &M::useMobile).json("useMobile"),
        });
    return table;
}

const QList<QPair<QString, QString>> &QMOrderInfoModel::modelCustomPropertyMapper()
{
    // The lambda runs once, on the first call; later calls return the same list, in the order of
    // the table.
    static const QList<QPair<QString, QString>> pairs = [] {
        QList<QPair<QString, QString>> list;
        for (const sys::Field &f : fields().fields()) {
            // The three fields read under their own names are left to the library's default.
            if (f.name == QLatin1String("vipStatus") || f.name == QLatin1String("vipUrl")
                || f.name == QLatin1String("subject"))
                continue;
            list.append({f.name, f.jsonKeyPaths.value(0)});
        }
        return list;
    }();
    return pairs;
}

QMOrderInfoModelPtr QMOrderInfoModel::modelWithJson(const sys::Value &json)
{
    // A value that is not an object is turned away without a log line; an object the adapter fails
    // to read is logged. Both give null, which getOrderListWithArray relies on to skip the
    // element.
    if (!json.dictionary())
        return nullptr;
    sys::Error error;
    QMOrderInfoModelPtr model
        = sys::JsonAdapter::standard()->modelOfClass<QMOrderInfoModel>(json, &error);
    if (!model)
        sys::logWarning("leads", "an order the app cannot read: %@", error.description());
    return model;
}

QList<QMOrderInfoModelPtr> QMOrderInfoModel::getOrderListWithArray(const sys::Value &array)
{
    QList<QMOrderInfoModelPtr> orders;
    const sys::ArrayPtr items = array.array();
    if (!items)
        return orders;
    for (const sys::Value &item : items->items()) {
        if (QMOrderInfoModelPtr order = modelWithJson(item))
            orders.append(order);
    }
    return orders;
}

QString QMOrderInfoModel::avatarUrlAtScale(const QString &url, double scale)
{
    // An address that has been through here contains "@", so passing it in again cannot append a
    // second suffix. Empty stays empty because the cards test for that and then pass an empty QUrl
    // to the loader.
    if (url.isEmpty() || url.contains(QLatin1Char('@')))
        return url;
    // The suffix format takes %ld, so the side and the scale, both doubles, become long first. At
    // scale 2.0 the address gains "@1e_45w_45h_1c_0i_1o_90Q_2x.png"; a scale of 2.6 rounds to 3x.
    const long side = long(kAvatarSide);
    return url + sys::format(kAvatarSizeSuffix, side, side, long(std::lround(scale)));
}

QString QMOrderInfoModel::avatarLoadingUrl() const
{
    return avatarUrlAtScale(avatarUrl, ui::Screen::scale());
}
