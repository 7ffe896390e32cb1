// The choices of a drill-down selection, one per level (province, then city; teacher, then
// course, form and length): a new choice at a level drops that level and every deeper one.
// Beside the chain it keeps values by key; it archives through the keyed archive.
#pragma once

#include "sys/Value.h"

#include <memory>

class LevelSelectModel : public sys::Object {
public:
    static constexpr const char *kClassName = "LevelSelectModel";
    static constexpr const char *kListKey = "list";
    static constexpr const char *kDicKey = "dic";

    LevelSelectModel();

    QString className() const override { return QString::fromLatin1(kClassName); }

    // The same object again at its level changes nothing (containers and model objects by
    // identity, not equality; plain values by value). Otherwise that level and the deeper ones
    // are dropped and the object becomes the deepest choice, so a negative level or one past
    // the depth appends. A nil object only drops the level and the deeper ones. Always true.
    bool setObject(const sys::Value &object, qint64 level);
    // Nil for a negative level or one not chosen yet.
    sys::Value objectForLevel(qint64 level) const;
    // Drops the choices from the deepest up to `level` when 0 <= level < depth. Always true.
    bool removeObjectForLevel(qint64 level);
    // The depth less one: -1 when nothing is chosen.
    qint64 currentLevel() const;
    sys::Value currentLevelObject() const;
    // Drops every choice; the keyed values stay.
    void cancelAllLevel();

    sys::Value objectForKey(const QString &key) const;
    // A nil value removes the key.
    void setObject(const sys::Value &value, const QString &key);

    sys::ArrayPtr list() const { return _list; }
    void setList(sys::ArrayPtr list);
    sys::DictionaryPtr dic() const { return _dic; }
    void setDic(sys::DictionaryPtr dic);

    // The archive form: "list" and "dic" under their keys (the keyed archive has no sequential
    // form). The class is registered with the keyed archive when the first model is made, so a
    // model inside an archived tree comes back as one.
    sys::Value encodeWithCoder() const;
    static std::shared_ptr<LevelSelectModel> initWithCoder(const sys::Value &coded);
    static void registerForArchiving();

private:
    sys::ArrayPtr _list;
    sys::DictionaryPtr _dic;
};
