// Process-wide registry of the living data objects, in creation order, for lookup by type and
// broadcast messages. The signed-in account is never registered.
#pragma once

#include "sys/Singleton.h"
#include "sys/Value.h"

#include <QPointer>
#include <QString>

#include <vector>

class ZQData;
class ZQUserAccount;

// One registered object; the registry never owns it.
struct ZQDataLinkList {
    // The type at registration; a data object is registered while its base is being built,
    // before its own getType answers, so the type is filled in on the first walk after that.
    QString type;
    QPointer<ZQData> data;
    const ZQData *address = nullptr;
};

class ZQDataFactory {
public:
    static ZQDataFactory *shareInstance();
    [[nodiscard]] static bool exists();

    void addZQDataIntoLink(ZQData *data);
    // Unlinks the given object (called while it is being destroyed) and every stale node.
    void removeZQDataFromLink(ZQData *data);
    ZQData *findZQDataWithType(const QString &type);
    // Walks in creation order; each object of the type (every object for a null type) gets the
    // message, until one answers true.
    void boardCastMessage(const QString &type, const sys::Value &message, const sys::Value &params);
    ZQUserAccount *chooseUserAccount();

    // The living registered objects in creation order.
    std::vector<ZQData *> registeredObjects();

private:
    ZQDataFactory() = default;
    template <class> friend class sys::Singleton;
    void fillTypes();

    std::vector<ZQDataLinkList> _linkList;
};
