/*
 * Keeps lists of past search words in user defaults, each an array of one-field dictionaries in
 * oldest-first order. A read filters the array, maps it to models and turns the order round. An
 * insert reads the array back, puts the word at its end, cuts the front and stores the whole array
 * again. No list stays in memory between calls, so the store is the one source of truth and the
 * object itself holds just the maximum.
 */
#include "framework/SearchHistoryManager.h"

#include "api/NSUserDefaultsnuvo.h"
#include "sys/UserDefaults.h"
#include "sys/Value.h"

#include <algorithm>

namespace {
constexpr unsigned int kClassCourseSearchType = 1;

QString historyEntryName(const sys::Value &entry)
{
    const sys::DictionaryPtr dict = entry.dictionary();
    if (!dict)
        return {};
    const sys::Value name = dict->value(QString::fromLatin1(SearchHistoryManager::kNameKey));
    // A name that is not text comes back empty, and so does one of blanks only, which is how
    // callers recognise an entry to drop.
    return name.isString() ? name.toString().trimmed() : QString();
}

// The stored entries that are words, oldest first; anything else stored there is dropped.
QList<sys::Value> storedHistoryEntries(sys::UserDefaults *defaults, const QString &key)
{
    QList<sys::Value> entries;
    const sys::ArrayPtr stored = defaults->arrayForKey(key);
    if (!stored)
        return entries;
    for (const sys::Value &entry : stored->items()) {
        if (!historyEntryName(entry).isEmpty())
            entries << entry;
    }
    return entries;
}
}  // namespace

SearchHistoryManager *SearchHistoryManager::shareInstance()
{
    static SearchHistoryManager manager;
    return &manager;
}

sys::UserDefaults *SearchHistoryManager::defaults()
{
    return NSUserDefaultsnuvo::zqDefaultUserDefaultsEx();
}

QString SearchHistoryManager::historyKeyForType(unsigned int searchType)
{
    return QString::fromLatin1(
        searchType == kClassCourseSearchType ? kClassSearchHistoryKey : kSearchOrderHistoryKey);
}

QList<SearchHistoryModelPtr> SearchHistoryManager::getSearchHistoryWithStyle(
    unsigned int searchType) const
{
    QList<SearchHistoryModelPtr> history;
    const QList<sys::Value> entries
        = storedHistoryEntries(defaults(), historyKeyForType(searchType));
    sys::ArrayPtr oldestFirst = sys::Array::create();
    for (const sys::Value &entry : entries)
        oldestFirst->append(entry);
    // Prepending turns the order round: a, b, c in the store comes out as c, b, a.
    for (const SearchHistoryModelPtr &model :
        SearchHistoryModel::initWithNSArrayDic(sys::Value(oldestFirst)))
        history.prepend(model);
    return history;
}

void SearchHistoryManager::insertSearchHistory(
    const SearchHistoryModelPtr &model, unsigned int searchType)
{
    if (!model || model->name().isEmpty())
        return;
    sys::UserDefaults *store = defaults();
    const QString key = historyKeyForType(searchType);
    const QString name = model->name();
    QList<sys::Value> entries = storedHistoryEntries(store, key);
    // The comparison is exact and case-sensitive: with a, b, c stored, inserting a leaves b, c
    // here and b, c, a after the append.
    entries.removeIf([&name](const sys::Value &entry) { return historyEntryName(entry) == name; });
    entries << sys::Value(sys::Dictionary::create({{QString::fromLatin1(kNameKey), name}}));
    // A lowered maximum is honoured at the next word, not one word at a time.
    const qsizetype limit = qsizetype(std::max<qint64>(_maxHistory, 0));
    // With 23 entries and a limit of 20 the first 3 go. With a limit of 0 the new word goes too,
    // and an empty array is stored.
    if (entries.size() > limit)
        entries.erase(entries.begin(), entries.begin() + (entries.size() - limit));
    sys::ArrayPtr stored = sys::Array::create();
    for (const sys::Value &entry : entries)
        stored->append(entry);
    store->setValue(key, sys::Value(stored));
    store->synchronize();
}

void SearchHistoryManager::clearWithStyle(unsigned int searchType)
{
    sys::UserDefaults *store = defaults();
    // The whole key goes, including entries that reads would skip; the other history has its own
    // key and stays.
    store->removeObjectForKey(historyKeyForType(searchType));
    store->synchronize();
}

QList<SearchHistoryModelPtr> SearchHistoryManager::getSearchHistory() const
{
    return getSearchHistoryWithStyle(0);
}

void SearchHistoryManager::insertSearchHistory(const SearchHistoryModelPtr &model)
{
    insertSearchHistory(model, 0);
}

void SearchHistoryManager::clearHistory()
{
    clearWithStyle(0);
}
