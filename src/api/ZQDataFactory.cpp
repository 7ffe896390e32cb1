/*
 * Keeps weak nodes for data objects in the order they were added, and finds or messages them by
 * type. ZQData's constructor adds a node and its destructor takes it out. Lookups and broadcasts
 * ask each object for its type afresh.
 */
#include "api/ZQDataFactory.h"

#include "api/Common.h"
#include "api/ZQData.h"
#include "api/ZQUserAccount.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

ZQDataFactory *ZQDataFactory::shareInstance()
{
    return sys::Singleton<ZQDataFactory>::instance();
}

bool ZQDataFactory::exists()
{
    return sys::Singleton<ZQDataFactory>::exists();
}

void ZQDataFactory::addZQDataIntoLink(ZQData *data)
{
    // While ZQData's own constructor runs, the cast cannot yet recognise an account; the
    // constructor's registered flag covers that time.
    if (!data || qobject_cast<ZQUserAccount *>(data))
        return;
    ZQDataLinkList node;
    node.data = data;
    node.address = data;
    _linkList.push_back(node);
}

void ZQDataFactory::removeZQDataFromLink(ZQData *data)
{
    // The address is only compared, not followed, so this is sound while the object is being torn
    // down.
    std::erase_if(_linkList,
        [data](const ZQDataLinkList &node) { return node.address == data || node.data.isNull(); });
}

void ZQDataFactory::fillTypes()
{
    for (ZQDataLinkList &node : _linkList) {
        if (node.type.isEmpty() && node.data)
            node.type = node.data->getType();
    }
}

ZQData *ZQDataFactory::findZQDataWithType(const QString &type)
{
    fillTypes();
    // With several objects of one type, the earliest added wins.
    for (const ZQDataLinkList &node : _linkList) {
        ZQData *data = node.data.data();
        if (!data)
            continue;
        sys::logVerbose("app", "Data %@", data->getType());
        if (data->getType() == type)
            return data;
    }
    return nullptr;
}

void ZQDataFactory::boardCastMessage(
    const QString &type, const sys::Value &message, const sys::Value &params)
{
    fillTypes();
    // A handler may create or destroy data objects; walk a snapshot of guarded references.
    std::vector<QPointer<ZQData>> snapshot;
    for (const ZQDataLinkList &node : _linkList)
        snapshot.push_back(node.data);
    for (const QPointer<ZQData> &data : snapshot) {
        // Null when an earlier handler destroyed the object. Objects created during the broadcast
        // are not in the snapshot and miss this message.
        if (!data)
            continue;
        // Only a null type reaches everyone; an empty, non-null text is compared like any other.
        if (!type.isNull() && data->getType() != type)
            continue;
        if (data->messageHandle(message, params))
            return;
    }
}

ZQUserAccount *ZQDataFactory::chooseUserAccount()
{
    return Common::shareInstance()->mainAccount();
}

std::vector<ZQData *> ZQDataFactory::registeredObjects()
{
    fillTypes();
    // These are raw pointers, good only until the objects are destroyed.
    std::vector<ZQData *> objects;
    for (const ZQDataLinkList &node : _linkList) {
        if (node.data)
            objects.push_back(node.data.data());
    }
    return objects;
}
