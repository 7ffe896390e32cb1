// The institution's figures on the home tab as "service/getData.do" answers them: visitors,
// new orders of yesterday and today, orders of the week, the platform's broadcasts, the
// certification state and whether a pay password is set. The home screen holds one and has it
// refreshed in place, so everything that keeps it sees the new values.
#pragma once

#include "home/BroadcastModel.h"
#include "sys/Error.h"
#include "sys/Model.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HomeBaseModel;
using HomeBaseModelPtr = std::shared_ptr<HomeBaseModel>;

// The one operation a model that reloads itself from the server offers.
class ObjectRefreshProtocol {
public:
    // The model itself, or an error.
    using Completion = std::function<void(
        const std::shared_ptr<sys::Model> &model, const std::optional<sys::Error> &error)>;
    virtual ~ObjectRefreshProtocol() = default;
    virtual void refresh(Completion completion) = 0;
};

class HomeBaseModel final : public sys::ModelOf<HomeBaseModel>,
                            public ObjectRefreshProtocol,
                            public std::enable_shared_from_this<HomeBaseModel> {
public:
    // Certification documents rejected: the home screen shows its failed-audit bar.
    static constexpr qint64 kAuditFailed = 2;

    static const sys::FieldTable &fields();
    // The figures of an answer's data; null when the data is not an object or cannot be mapped.
    static HomeBaseModelPtr fromData(const sys::Value &data);

    // Requests the figures; the answer's values are copied into this model. An answer without
    // data changes nothing and calls nothing. The request is dropped with `context`.
    void refresh(Completion completion) override;
    void setRequestContext(QObject *context) { _context = context; }
    // Copies the figures, broadcasts, certification state and password flag of `other`.
    void takeValuesOf(const HomeBaseModel &other);

    // Null while the answer carried no "broadcast" list (the ticker then hides).
    const std::optional<std::vector<BroadcastModelPtr>> &broadcast() const { return _broadcast; }
    void setBroadcast(const std::optional<std::vector<BroadcastModelPtr>> &list)
    {
        _broadcast = list;
    }

    qint32 tuv = 0;
    qint32 ytNewOrder = 0;
    qint32 weekOrder = 0;
    bool havePwd = false;
    qint64 auditStatus = 0;

private:
    std::optional<std::vector<BroadcastModelPtr>> _broadcast;
    QPointer<QObject> _context;
};
