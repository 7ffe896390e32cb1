// A dictionary kept in the file named by its cache key in Documents/ZQPDictionarySave: read on
// first access, written whole on every change.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <QStringList>

#include <memory>

class ZQPDictionarySaveModel final : public sys::ModelOf<ZQPDictionarySaveModel, ZQPDataModel> {
public:
    static inline const QString kRootFolderName = QStringLiteral("ZQPDictionarySave");

    static const sys::FieldTable &fields();
    static std::shared_ptr<ZQPDictionarySaveModel> dictionarySaveWithCacheKey(
        const QString &cacheKey);

    ZQPDictionarySaveModel() = default;
    explicit ZQPDictionarySaveModel(const QString &cacheKey) : _cacheKey(cacheKey) { }

    const QString &cacheKey() const { return _cacheKey; }
    void setCacheKey(const QString &cacheKey) { _cacheKey = cacheKey; }
    // The content, loaded on first access.
    sys::DictionaryPtr dic();

    // A null key does nothing; a nil object removes the key.
    void setObject(const sys::Value &object, const QString &key);
    void removeObjectForKey(const QString &key);
    // An empty dictionary or list of keys does nothing and writes nothing.
    void addEntriesFromDictionary(const sys::DictionaryPtr &dictionary);
    void removeObjectsForKeys(const QStringList &keys);
    void removeAllObjects();
    sys::Value objectForKey(const QString &key);
    qint64 count();

    static QString rootPath();
    QString fiePathWithFileName(const QString &fileName) const;
    void saveData();
    void loadData();

private:
    QString _cacheKey;
    sys::DictionaryPtr _dic;
};
