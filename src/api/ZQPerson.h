// The signed-in person's account data from the server ("name", "mobile", "vipLevel"), cached
// in the person's folder while it belongs to its account.
#pragma once

#include "api/TaskItem.h"
#include "api/ZQSimpleData.h"

#include <functional>

class ZQPerson : public ZQSimpleData {
    Q_OBJECT
public:
    static constexpr const char *kAccountDataPath = "/service/getAccountData.do";

    // Makes the task that posts `postBody` (may be null) to the full `url` through the request
    // queue and completes with the reply's code and envelope.
    using RequestTaskMaker
        = std::function<TaskItemPtr(const QString &url, const sys::DictionaryPtr &postBody)>;
    // The request layer installs its task maker here; until then a refresh fails with -1.
    static void setRequestTaskMaker(RequestTaskMaker maker);
    static bool hasRequestTaskMaker();

    explicit ZQPerson(QObject *parent = nullptr);
    // Stores the id and loads its cache; does not refresh.
    explicit ZQPerson(qint64 personId, QObject *parent = nullptr);

    qint64 personID() const { return _personID; }
    // Nothing when unchanged while bound to an account; else cancels a refresh, stores the id
    // and loads its cache.
    void setPersonID(qint64 personId);

    // "person_<id>" while the id is not 0 and is the account's; else null (no cache).
    QString getCacheKey() const override;
    // Removes this person's cache file, wherever its account now stands.
    void deleteCacheFile();

    QString name();
    QString mobile();
    qint64 vipLevel();
    sys::DictionaryPtr person() { return data(); }

protected:
    void doRefreshOperation(TaskQueue *queue) override;

private:
    qint64 _personID = 0;
};
