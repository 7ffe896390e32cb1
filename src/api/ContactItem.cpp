/*
 * Fills a contact card from server data, with the card's type deciding which cache key, which
 * request and which dictionary keys apply. Data arrives from a refresh, from the cache or through
 * the two update methods, and updateContent() then copies it from data() into the plain fields.
 * The type therefore has to be right before the cache is read or a refresh is queued. Texts that
 * the data lacks mostly leave their fields untouched, so a partial answer does not blank a card.
 */
#include "api/ContactItem.h"

#include "api/APITask.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/TaskQueue.h"
#include "sys/Format.h"

namespace {

using NSDictionaryJsonObject::boolValueForKey;
using NSDictionaryJsonObject::dictionaryValueForKey;
using NSDictionaryJsonObject::integerValueForKey;
using NSDictionaryJsonObject::stringValueForKey;

// Assigns the text under the key only when the key yields one.
void copyText(const sys::Value &from, const char *key, QString &field)
{
    // The null default stands for a key that yields nothing. The test is for null, not for empty,
    // so an empty text that is present still overwrites the field.
    const QString value = stringValueForKey(from, QString::fromLatin1(key), QString());
    if (!value.isNull())
        field = value;
}

// A card of an unknown role has no request to send: the refresh ends at once as a failure,
// with no message of a server, so callers hear the network text.
class NoRequestTask final : public TaskItem {
public:
    qint64 DoTask() override
    {
        TaskCompleted(ContactItem::kNoRequestError, sys::Value(sys::Dictionary::create()));
        return 0;
    }
};

}  // namespace

ContactItem::ContactItem(QObject *parent) : ZQSimpleData(parent) { }

ContactItem *ContactItem::initWithId(qint64 contactId, qint64 userRole, QObject *parent)
{
    auto *item = new ContactItem(parent);
    item->_type = userRole;
    item->_contactID = sys::format("%lld", contactId);
    return item;
}

ContactItem *ContactItem::initWithKefu(QObject *parent)
{
    auto *item = new ContactItem(parent);
    // getCacheKey() picks the customer-service key by the type, so the type is set before the
    // cache is loaded.
    item->_type = kCustomerServiceType;
    item->loadCache();
    item->updateContent();
    return item;
}

ContactItem *ContactItem::initWithEname(const QString &ename, QObject *parent)
{
    // The type stays 0 and the contact id stays empty until they are set or read from data.
    auto *item = new ContactItem(parent);
    item->_ename = ename;
    return item;
}

// The customer-service key carries no contact id. Other cards have both id and type in the key: id
// 42 with type 2 ends in "_42_2".
QString ContactItem::getCacheKey() const
{
    if (_type == kCustomerServiceType)
        return sys::format(kKefuCacheKeyFormat, getType());
    // The type goes in as 64 bits; "%d" prints the same text for every role in use.
    return sys::format(kCacheKeyFormat, getType(), _contactID, _type);
}

void ContactItem::doRefreshOperation(TaskQueue *queue)
{
    switch (_type) {
    case kCustomerServiceType:
        queue->addTaskItem(APITask::initWithAPI(QString::fromLatin1(kKefuPath), nullptr));
        break;
    case kGroupType:
        // The group id sent is _contactID. updateContent() puts a group's im_group_id into _ename
        // instead, so the id has to come from the card's creator.
        queue->addTaskItem(APITask::initWithAPI(QString::fromLatin1(kGroupPath),
            sys::Dictionary::create({{"im_group_id", _contactID}})));
        break;
    case kUnknownType:
        queue->addTaskItem(std::make_shared<NoRequestTask>());
        break;
    // Every type without a case of its own, the initial 0 included, is asked for as a user.
    default:
        queue->addTaskItem(APITask::initWithAPI(QString::fromLatin1(kUserPath),
            sys::Dictionary::create({{"number", _contactID}, {"user_type", qint32(_type)}})));
        break;
    }
}

// Unlike updateWithData(), this leaves the type as it was when the request was chosen.
void ContactItem::refreshSucFinish()
{
    readHasOrder();
    updateContent();
}

void ContactItem::readHasOrder()
{
    // Only 1 counts as having an order; a missing key reads as 0 and gives false.
    _hasOrder = integerValueForKey(sys::Value(data()), QStringLiteral("hasOrder"), 0) == 1;
}

void ContactItem::updateWithData(const sys::DictionaryPtr &dict)
{
    // The copy keeps the role written below out of the caller's dictionary; null is stored as an
    // empty one.
    setData(dict ? dict->mutableCopy() : sys::Dictionary::create());
    const sys::Value d(data());
    // A group id outweighs both user_role and the card's present type. A customer-service card
    // otherwise keeps its type and writes it into the data, and the rest read theirs, falling back
    // to the unknown type.
    if (data()->contains(QStringLiteral("im_group_id"))) {
        _type = kGroupType;
    } else if (_type == kCustomerServiceType) {
        NSDictionaryJsonObject::setIntegerValue(
            d, kCustomerServiceType, QStringLiteral("user_role"));
    } else {
        _type = integerValueForKey(d, QStringLiteral("user_role"), kUnknownType);
    }
    readHasOrder();
    updateContent();
}

void ContactItem::updateWithStudentDic(const sys::DictionaryPtr &dict)
{
    // Set before setData(), which writes the cache under a key that contains the type.
    _type = 2;
    setData(dict ? dict->mutableCopy() : sys::Dictionary::create());
    updateContent();
}

void ContactItem::updateContent()
{
    if (_type == kCustomerServiceType) {
        const sys::Value d(mutableData());
        NSDictionaryJsonObject::setIntegerValue(
            d, kCustomerServiceType, QStringLiteral("user_role"));
        copyText(d, "easemob_name", _ename);
        copyText(d, "name", _name);
        copyText(d, "avatar", _avatar);
        // A missing hot_line keeps the previous number, whereas the user branch below resets it.
        if (data()->contains(QStringLiteral("hot_line")))
            _mobile = stringValueForKey(d, QStringLiteral("hot_line"), QStringLiteral(""));
        return;
    }
    const sys::Value d(data());
    if (_type == kGroupType) {
        copyText(d, "im_group_id", _ename);
        const sys::Value group(dictionaryValueForKey(d, QStringLiteral("EasemobGroup")));
        copyText(group, "groupname", _name);
        copyText(group, "avatar_url", _avatar);
        _status = integerValueForKey(group, QStringLiteral("msg_status"), 0);
        // The flag is the inverse of is_group_joined, so joined gives false, as does a missing
        // is_group_joined. Without group_auth the flag keeps its value.
        if (const sys::DictionaryPtr auth = dictionaryValueForKey(d, QStringLiteral("group_auth")))
            _isNoExit = !boolValueForKey(sys::Value(auth), QStringLiteral("is_group_joined"), true);
        return;
    }
    copyText(d, "easemob_name", _ename);
    copyText(d, "user_number", _contactID);
    copyText(d, "remark_name", _remarkName);
    copyText(d, "user_name", _name);
    copyText(d, "avatar", _avatar);
    // The number becomes empty when ori_mobile is missing, unlike the texts around it.
    _mobile = stringValueForKey(d, QStringLiteral("ori_mobile"), QStringLiteral(""));
    copyText(d, "home_page", _homePage);
}

QString ContactItem::showName()
{
    _showName = _remarkName.isEmpty() ? _name : _remarkName;
    return _showName;
}
