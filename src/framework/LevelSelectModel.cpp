/*
 * Keeps a chain of choices in an array whose index is the level, so the depth is simply the
 * array's count and no level can be skipped. Setting a choice cuts the chain at that level and
 * appends; reading and cancelling work on the same array. A separate dictionary holds keyed values
 * that the chain never touches. Both containers go into the archive form and come back through the
 * setters.
 */
#include "framework/LevelSelectModel.h"

#include "sys/KeyedArchive.h"

#include <mutex>

namespace {

// Shared containers and model objects are the same choice only when they are the very same
// one; plain values carry no identity, so an equal one is the same.
bool levelSelectSameChoice(const sys::Value &a, const sys::Value &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case sys::Value::Type::Dictionary:
        return a.dictionary() == b.dictionary();
    case sys::Value::Type::Array:
        return a.array() == b.array();
    case sys::Value::Type::Object:
        return a.object() == b.object();
    default:
        return a == b;
    }
}

}  // namespace

LevelSelectModel::LevelSelectModel() : _list(sys::Array::create()), _dic(sys::Dictionary::create())
{
    registerForArchiving();
}

void LevelSelectModel::registerForArchiving()
{
    // Every constructor comes through here, so the flag keeps the registration to one run, even
    // when models are made on several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        sys::KeyedArchive::registerClass(
            QString::fromLatin1(kClassName),
            [](const sys::Object &o) -> sys::Value {
                return static_cast<const LevelSelectModel &>(o).encodeWithCoder();
            },
            [](const sys::Value &v) -> sys::ObjectPtr { return initWithCoder(v); });
    });
}

bool LevelSelectModel::setObject(const sys::Value &object, qint64 level)
{
    const qint64 depth = _list->count();
    // The bounds are tested before the element is read. Returning early matters: picking the same
    // province again must not drop the city below it.
    if (level >= 0 && level < depth && levelSelectSameChoice(_list->at(level), object))
        return true;
    // With the chain A, B, C, setting X at level 1 cuts it to A and then appends, giving A, X. At
    // level 5 nothing is cut and X lands at index 3.
    removeObjectForLevel(level);
    if (!object.isNil())
        _list->append(object);
    return true;
}

sys::Value LevelSelectModel::objectForLevel(qint64 level) const
{
    if (level < 0 || level >= _list->count())
        return sys::Value();
    return _list->at(level);
}

bool LevelSelectModel::removeObjectForLevel(qint64 level)
{
    if (level < 0 || level >= _list->count())
        return true;
    // Removing from the end leaves the indexes of the shallower choices unchanged.
    while (_list->count() > level)
        _list->removeAt(_list->count() - 1);
    return true;
}

qint64 LevelSelectModel::currentLevel() const
{
    return _list->count() - 1;
}

sys::Value LevelSelectModel::currentLevelObject() const
{
    return _list->isEmpty() ? sys::Value() : _list->at(_list->count() - 1);
}

void LevelSelectModel::cancelAllLevel()
{
    _list->clear();
}

sys::Value LevelSelectModel::objectForKey(const QString &key) const
{
    return _dic->value(key);
}

void LevelSelectModel::setObject(const sys::Value &value, const QString &key)
{
    if (value.isNil())
        _dic->remove(key);
    else
        _dic->set(key, value);
}

// A mutable array is shared with the caller, so later choices edit the caller's array too; an
// immutable one is copied. Null becomes an empty array, because the other methods use the list
// without a null check.
void LevelSelectModel::setList(sys::ArrayPtr list)
{
    // The model edits its chain in place, so it keeps an editable one.
    _list = list && list->isMutable() ? list : (list ? list->mutableCopy() : sys::Array::create());
}

// Follows the same sharing, copying and null rule as setList().
void LevelSelectModel::setDic(sys::DictionaryPtr dic)
{
    _dic = dic && dic->isMutable() ? dic : (dic ? dic->mutableCopy() : sys::Dictionary::create());
}

sys::Value LevelSelectModel::encodeWithCoder() const
{
    return sys::Dictionary::create(
        {{QString::fromLatin1(kListKey), _list}, {QString::fromLatin1(kDicKey), _dic}});
}

std::shared_ptr<LevelSelectModel> LevelSelectModel::initWithCoder(const sys::Value &coded)
{
    const sys::DictionaryPtr d = coded.dictionary();
    if (!d)
        return nullptr;
    auto model = std::make_shared<LevelSelectModel>();
    // Going through the setters makes the decoded containers editable, and a null one becomes
    // empty.
    model->setList(d->value(QString::fromLatin1(kListKey)).array());
    model->setDic(d->value(QString::fromLatin1(kDicKey)).dictionary());
    return model;
}
