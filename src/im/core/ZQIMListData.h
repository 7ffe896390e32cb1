// A page of a list from the IM server, the group-member page, and the request for one page of
// a group's members.
#pragma once

#include "im/core/IMModel.h"

#include "sys/Value.h"

#include <QString>

#include <memory>
#include <vector>

class ZQIMListData : public IMModel<ZQIMListData> {
public:
    static const sys::FieldTable &fields();
    // The class of the list's elements; the base names none and keeps the array as it is.
    static QString modelClassStr() { return QString(); }

    // "list" read as models of the class (no list when one element fails), or taken as it is
    // without a class; any other value, null included, gives no list and is logged.
    static sys::ValueTransformerPtr listTransformer(sys::Field::TableFn cls);
    // "has_more" read as a boolean; null gives false.
    static sys::ValueTransformerPtr hasMoreTransformer();

    // The list's models of class T (elements of another kind left out).
    template <class T> std::vector<std::shared_ptr<T>> listOf() const
    {
        std::vector<std::shared_ptr<T>> out;
        if (list)
            for (qsizetype i = 0; i < list->count(); ++i)
                if (auto m = list->at(i).objectAs<T>())
                    out.push_back(m);
        return out;
    }

    sys::ArrayPtr list;
    bool hasMore = false;
    quint64 page = 0;  // set by the caller to the page it asked for
};

class GroupMemberListData final : public IMModel<GroupMemberListData, ZQIMListData> {
public:
    static const sys::FieldTable &fields();
    static QString modelClassStr() { return QStringLiteral("User"); }

    // Set by the caller from its request.
    qint64 groupId = 0;
    qint64 userRole = 0;
};

// Not JSON-mapped: one page of a group's members, of every role (-1) unless a role is asked.
class GetGroupMemberModel final {
public:
    qint64 groupId = 0;
    qint64 userRole = -1;  // -1 sends no role filter
    quint64 page = 1;
    qint64 pageSize = 30;
};
