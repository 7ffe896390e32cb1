// The stored search words: one history for class-course searches (search type 1) and one for
// order searches (every other type), each at most `maxHistory` words, newest last in storage.
// Both live in the signed-in account's own defaults suite: the order words are student names
// and phone numbers, which the next account on the device must not see.
#pragma once

#include "framework/SearchHistoryModel.h"

#include <QList>
#include <QString>

namespace sys {
class UserDefaults;
}

class SearchHistoryManager final {
public:
    static constexpr const char *kSearchOrderHistoryKey = "SearchOrderHistoryKey";
    static constexpr const char *kClassSearchHistoryKey = "ClassSearchHistoryKey";
    static constexpr const char *kNameKey = "name";
    static constexpr qint64 kDefaultMaxHistory = 20;

    // Made once, on first use, from any thread.
    static SearchHistoryManager *shareInstance();

    // The history of the search type, newest first. A stored value that is not an array reads
    // as none, and entries without a non-empty text "name" are skipped.
    QList<SearchHistoryModelPtr> getSearchHistoryWithStyle(unsigned int searchType) const;
    // Stores the model's (trimmed) name as the newest word: an equal word goes from its old
    // place and the oldest words give way past `maxHistory`. No model or no name stores nothing.
    void insertSearchHistory(const SearchHistoryModelPtr &model, unsigned int searchType);
    void clearWithStyle(unsigned int searchType);
    // The same three for the order history.
    QList<SearchHistoryModelPtr> getSearchHistory() const;
    void insertSearchHistory(const SearchHistoryModelPtr &model);
    void clearHistory();

    qint64 maxHistory() const { return _maxHistory; }
    void setMaxHistory(qint64 maxHistory) { _maxHistory = maxHistory; }

    // "ClassSearchHistoryKey" for type 1, "SearchOrderHistoryKey" for every other type.
    static QString historyKeyForType(unsigned int searchType);

private:
    SearchHistoryManager() = default;
    static sys::UserDefaults *defaults();

    qint64 _maxHistory = kDefaultMaxHistory;
};
