/*
 * Keeps a dictionary in memory and mirrors it to one file chosen by the cache key. The file is
 * read on the first access through dic(), and each changing method edits the dictionary and then
 * saves the whole of it. Reads after the first are answered from memory.
 */
#include "pay/core/ZQPDictionarySaveModel.h"

#include "pay/core/ZQPSaveModelFile.h"

const sys::FieldTable &ZQPDictionarySaveModel::fields()
{
    static const sys::FieldTable table
        = sys::FieldTable::of<ZQPDictionarySaveModel>(QStringLiteral("ZQPDictionarySaveModel"),
            {
                sys::field(QStringLiteral("cacheKey"), &ZQPDictionarySaveModel::_cacheKey),
                sys::field(QStringLiteral("dic"), &ZQPDictionarySaveModel::_dic),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

std::shared_ptr<ZQPDictionarySaveModel> ZQPDictionarySaveModel::dictionarySaveWithCacheKey(
    const QString &cacheKey)
{
    return std::make_shared<ZQPDictionarySaveModel>(cacheKey);
}

sys::DictionaryPtr ZQPDictionarySaveModel::dic()
{
    // Callers get the shared dictionary itself, so an edit made directly on it shows up here at
    // once but reaches the file only with the next save.
    if (!_dic)
        loadData();
    return _dic;
}

void ZQPDictionarySaveModel::setObject(const sys::Value &object, const QString &key)
{
    // Only a null key is turned away; an empty but non-null one is accepted.
    if (key.isNull())
        return;
    dic()->set(key, object);
    saveData();
}

void ZQPDictionarySaveModel::removeObjectForKey(const QString &key)
{
    if (key.isNull())
        return;
    dic()->remove(key);
    saveData();
}

void ZQPDictionarySaveModel::addEntriesFromDictionary(const sys::DictionaryPtr &dictionary)
{
    if (!dictionary || dictionary->isEmpty())
        return;
    dic()->addEntries(*dictionary);
    saveData();
}

void ZQPDictionarySaveModel::removeObjectsForKeys(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    // All keys go before the single save, so a batch writes the file once.
    for (const QString &key : keys)
        dic()->remove(key);
    saveData();
}

void ZQPDictionarySaveModel::removeAllObjects()
{
    dic()->clear();
    saveData();
}

sys::Value ZQPDictionarySaveModel::objectForKey(const QString &key)
{
    return dic()->value(key);
}

qint64 ZQPDictionarySaveModel::count()
{
    return dic()->count();
}

QString ZQPDictionarySaveModel::rootPath()
{
    return ZQPSaveModelFile::rootPath(kRootFolderName);
}

QString ZQPDictionarySaveModel::fiePathWithFileName(const QString &fileName) const
{
    return ZQPSaveModelFile::filePath(rootPath(), fileName);
}

void ZQPDictionarySaveModel::saveData()
{
    // Fetching through dic() loads the stored entries first if needed, so a save does not write a
    // null tree.
    ZQPSaveModelFile::save(rootPath(), fiePathWithFileName(_cacheKey), sys::Value(dic()));
}

void ZQPDictionarySaveModel::loadData()
{
    const sys::DictionaryPtr stored
        = ZQPSaveModelFile::load(fiePathWithFileName(_cacheKey)).dictionary();
    // Must leave _dic non-null, even when nothing was stored: dic() is dereferenced unchecked, and
    // a null would make it read the file on each call.
    _dic = stored ? stored : sys::Dictionary::create();
}
