/*
 * Turns the answer of the home data request into figures and keeps one model current in place.
 * fromData maps the answer through the table in fields(); refresh requests new data, maps it into
 * a temporary model and copies that over with takeValuesOf, so holders of the original pointer see
 * the new values.
 */
#include "home/HomeBaseModel.h"

#include "api/APIInstitutionWrapper.h"
#include "common/IMJSONAdapter.h"

const sys::FieldTable &HomeBaseModel::fields()
{
    using M = HomeBaseModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("HomeBaseModel"),
        {
            sys::field("tuv", &M::tuv).json("tuv"),
            sys::field("ytNewOrder", &M::ytNewOrder).json("ytNewOrder"),
            sys::field("weekOrder", &M::weekOrder).json("weekOrder"),
            sys::field("havePwd", &M::havePwd).json("havePwd"),
            sys::field("auditStatus", &M::auditStatus).json("auditStatus"),
            sys::field(
                "broadcast", sys::FieldKind::ModelArray,
                [](const sys::Model &m) {
                    // A missing list is written as nothing and an empty one as an empty array,
                    // which keeps the two apart.
                    const auto &list = static_cast<const M &>(m).broadcast();
                    if (!list)
                        return sys::Value();
                    auto array = sys::Array::create();
                    for (const BroadcastModelPtr &item : *list)
                        array->append(sys::Value(sys::ObjectPtr(item)));
                    return sys::Value(array);
                },
                [](sys::Model &m, const sys::Value &v) {
                    const sys::ArrayPtr array = v.array();
                    if (!array) {
                        static_cast<M &>(m).setBroadcast(std::nullopt);
                        return;
                    }
                    std::vector<BroadcastModelPtr> list;
                    for (const sys::Value &item : array->items()) {
                        // Entries that are not broadcast models are skipped, so the list can be
                        // shorter than the array and holds no null pointers from here.
                        if (auto broadcast = item.objectAs<BroadcastModel>())
                            list.push_back(broadcast);
                    }
                    static_cast<M &>(m).setBroadcast(list);
                },
                &BroadcastModel::fields)
                .json("broadcast"),
        });
    return table;
}

HomeBaseModelPtr HomeBaseModel::fromData(const sys::Value &data)
{
    if (!data.isDictionary())
        return nullptr;
    HomeBaseModelPtr model = IMJSONAdapter::modelOfClass<HomeBaseModel>(data);
    // The adapter hands an empty list on as nothing; an empty list still shows the ticker's row.
    if (model && !model->broadcast() && data["broadcast"].isArray())
        model->setBroadcast(std::vector<BroadcastModelPtr>());
    return model;
}

// The request context is left alone, as it belongs to the receiving model. A new figure has to be
// added here as well as in fields(), or refresh will not carry it over.
void HomeBaseModel::takeValuesOf(const HomeBaseModel &other)
{
    tuv = other.tuv;
    ytNewOrder = other.ytNewOrder;
    weekOrder = other.weekOrder;
    _broadcast = other._broadcast;
    havePwd = other.havePwd;
    auditStatus = other.auditStatus;
}

void HomeBaseModel::refresh(Completion completion)
{
    // The request does not keep the model alive. The model must be owned by a shared pointer:
    // otherwise this weak pointer is empty and neither callback does anything.
    std::weak_ptr<HomeBaseModel> weak = weak_from_this();
    APIInstitutionWrapper::homeGetDataWithSuccess(
        [weak, completion](const HTTPRequestPtr &, const sys::Value &data) {
            const HomeBaseModelPtr self = weak.lock();
            if (!self || data.isNothing())
                return;
            // Data that cannot be read as figures is treated like an answer without data.
            const HomeBaseModelPtr fresh = fromData(data);
            if (!fresh)
                return;
            // The values are copied before the completion runs, so the completion can read them
            // from this model.
            self->takeValuesOf(*fresh);
            if (completion)
                completion(self, std::nullopt);
        },
        [weak, completion](const HTTPRequestPtr &, const sys::Error &error) {
            // A failed request leaves the old figures in place and reports a null model with the
            // error.
            if (weak.lock() && completion)
                completion(nullptr, error);
        },
        _context);
}
