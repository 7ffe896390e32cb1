// A list kept in the file named by its cache key in Documents/ZQPListSave: read on first
// access, written whole on every change.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <memory>

class ZQPListSaveModel final : public sys::ModelOf<ZQPListSaveModel, ZQPDataModel> {
public:
    static inline const QString kRootFolderName = QStringLiteral("ZQPListSave");

    static const sys::FieldTable &fields();
    static std::shared_ptr<ZQPListSaveModel> listSaveWithCacheKey(const QString &cacheKey);

    ZQPListSaveModel() = default;
    explicit ZQPListSaveModel(const QString &cacheKey) : _cacheKey(cacheKey) { }

    const QString &cacheKey() const { return _cacheKey; }
    void setCacheKey(const QString &cacheKey) { _cacheKey = cacheKey; }
    // The content, loaded on first access.
    sys::ArrayPtr list();

    // A nil object or an empty list does nothing and writes nothing.
    void addObject(const sys::Value &object);
    void addObjects(const sys::ArrayPtr &objects);
    // Removes every equal element.
    void removeObject(const sys::Value &object);
    void removeObjects(const sys::ArrayPtr &objects);
    void removeAllObjects();
    // Nil at or beyond the count.
    sys::Value objectAtIndex(qint64 index);
    // Nothing when the object is not in the list; else its every copy goes and it is appended
    // once.
    void moveObjectToLastWithObject(const sys::Value &object);
    qint64 count();

    static QString rootPath();
    QString fiePathWithFileName(const QString &fileName) const;
    void saveData();
    void loadData();

private:
    QString _cacheKey;
    sys::ArrayPtr _list;
};
