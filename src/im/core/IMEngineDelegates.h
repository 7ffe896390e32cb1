// The six delegate protocols through which an IM engine hands results to the service, and the
// weak reference the engine holds each delegate by.
#pragma once

#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class IMMessage;
class MyContactsModel;
class PollingResultModel;
class PostAchiveModel;
class SendMsgModel;
class SyncConfigModel;
class ZQIMAbstractEngine;

class IMEnginePostMessageDelegate {
public:
    virtual ~IMEnginePostMessageDelegate() = default;
    virtual void onPostMessageSucc(
        const std::shared_ptr<IMMessage> &message, const std::shared_ptr<SendMsgModel> &result)
        = 0;
    virtual void onPostMessageFail(
        const std::shared_ptr<IMMessage> &message, const sys::Error &error)
        = 0;
    virtual void onPostMessageAchiveSucc(
        const std::shared_ptr<IMMessage> &message, const std::shared_ptr<PostAchiveModel> &result)
        = 0;
};

class IMEngineSynContactDelegate {
public:
    virtual ~IMEngineSynContactDelegate() = default;
    // Null when the reply carried no contact object.
    virtual void didSyncContacts(const std::shared_ptr<MyContactsModel> &contacts) = 0;
};

class IMEnginePollingDelegate {
public:
    virtual ~IMEnginePollingDelegate() = default;
    virtual void onShouldStartPolling() = 0;
    // The result is handed over: the engine keeps no reference to it, so the receiving side
    // may change it on another thread.
    virtual void onPollingFinish(std::shared_ptr<PollingResultModel> result) = 0;
};

class IMEngineGetMessageDelegate {
public:
    virtual ~IMEngineGetMessageDelegate() = default;
    // The page is handed over as a pull's result is.
    virtual void onGetMsgSuccMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
        qint64 groupId, std::shared_ptr<PollingResultModel> result, bool isFirstGetMsg)
        = 0;
    virtual void onGetMsgFailMinMsgId(
        const QString &minMsgId, qint64 userId, qint64 userRole, qint64 groupId, bool isFirstGetMsg)
        = 0;
};

class IMEngineSyncConfigDelegate {
public:
    virtual ~IMEngineSyncConfigDelegate() = default;
    virtual void onSyncConfig(const std::shared_ptr<SyncConfigModel> &config) = 0;
};

class IMEngineNetworkEfficiencyDelegate {
public:
    virtual ~IMEngineNetworkEfficiencyDelegate() = default;
    // Level 0 no network, 1 fast, 2 slow, 3 slower.
    virtual void networkEfficiencyChanged(qint64 level, ZQIMAbstractEngine *engine) = 0;
};

// A delegate held without owning it: the object behind it must be a QObject, and once that is
// gone the reference reads as null. A delegate that is not a QObject is refused (null), since
// nothing could tell when it dies.
template <class T> class IMWeakDelegate {
public:
    void set(T *delegate)
    {
        _object = dynamic_cast<QObject *>(delegate);
        _delegate = _object ? delegate : nullptr;
    }
    T *get() const { return _object ? _delegate : nullptr; }

private:
    QPointer<QObject> _object;
    T *_delegate = nullptr;
};
