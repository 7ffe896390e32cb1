/*
 * Keeps a list in a file chosen by its cache key. The methods reach the array through list(),
 * which loads it on first use, and the changing ones then write the whole list back. The returned
 * array is the live one, so a change made to it directly reaches the file only with the next
 * saveData().
 */
#include "pay/core/ZQPListSaveModel.h"

#include "pay/core/ZQPSaveModelFile.h"

const sys::FieldTable &ZQPListSaveModel::fields()
{
    static const sys::FieldTable table
        = sys::FieldTable::of<ZQPListSaveModel>(QStringLiteral("ZQPListSaveModel"),
            {
                sys::field(QStringLiteral("cacheKey"), &ZQPListSaveModel::_cacheKey),
                sys::field(QStringLiteral("list"), &ZQPListSaveModel::_list),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

std::shared_ptr<ZQPListSaveModel> ZQPListSaveModel::listSaveWithCacheKey(const QString &cacheKey)
{
    return std::make_shared<ZQPListSaveModel>(cacheKey);
}

sys::ArrayPtr ZQPListSaveModel::list()
{
    // Null means not loaded yet; an empty list is not null, so the file is not read again for it.
    if (!_list)
        loadData();
    return _list;
}

void ZQPListSaveModel::addObject(const sys::Value &object)
{
    if (object.isNil())
        return;
    list()->append(object);
    saveData();
}

void ZQPListSaveModel::addObjects(const sys::ArrayPtr &objects)
{
    if (!objects || objects->isEmpty())
        return;
    for (const sys::Value &object : objects->items())
        list()->append(object);
    // One write for the whole batch, after the loop.
    saveData();
}

void ZQPListSaveModel::removeObject(const sys::Value &object)
{
    if (object.isNil())
        return;
    list()->removeAll(object);
    saveData();
}

void ZQPListSaveModel::removeObjects(const sys::ArrayPtr &objects)
{
    if (!objects || objects->isEmpty())
        return;
    for (const sys::Value &object : objects->items())
        list()->removeAll(object);
    saveData();
}

void ZQPListSaveModel::removeAllObjects()
{
    list()->clear();
    saveData();
}

sys::Value ZQPListSaveModel::objectAtIndex(qint64 index)
{
    return list()->at(index);
}

void ZQPListSaveModel::moveObjectToLastWithObject(const sys::Value &object)
{
    // An object that is not in the list is not added, and nothing is written.
    if (object.isNil() || list()->indexOf(object) < 0)
        return;
    // Every equal entry goes and one comes back: moving a in [a, b, a] leaves [b, a].
    list()->removeAll(object);
    list()->append(object);
    saveData();
}

qint64 ZQPListSaveModel::count()
{
    return list()->count();
}

QString ZQPListSaveModel::rootPath()
{
    return ZQPSaveModelFile::rootPath(kRootFolderName);
}

QString ZQPListSaveModel::fiePathWithFileName(const QString &fileName) const
{
    return ZQPSaveModelFile::filePath(rootPath(), fileName);
}

void ZQPListSaveModel::saveData()
{
    // Uses list(), not _list, so that saving before the first access loads the stored content
    // instead of writing a null list over it.
    ZQPSaveModelFile::save(rootPath(), fiePathWithFileName(_cacheKey), sys::Value(list()));
}

void ZQPListSaveModel::loadData()
{
    const sys::ArrayPtr stored = ZQPSaveModelFile::load(fiePathWithFileName(_cacheKey)).array();
    // Content without an array becomes a new empty list, so that list() can be used without a null
    // check.
    _list = stored ? stored : sys::Array::create();
}
