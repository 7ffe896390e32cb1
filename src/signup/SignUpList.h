// The paged sign-up records of one kind ("type" 0 all, 1 completed, 2 awaiting payment, 3
// awaiting sign-up) or of a search (empty type, with the search "key"), by cursor.
#pragma once

#include "api/FilteredCursorList.h"

class SignUpList : public FilteredCursorList {
    Q_OBJECT
public:
    // "SignUpList_<type>" for a tab. A search (empty type) keeps no file: its rows are names
    // and mobiles of one search, which must neither stay on disk in the clear nor show before
    // the next search answers.
    QString getCacheKey() const override;

    static inline const QString kClassName = QStringLiteral("SignUpList");
    explicit SignUpList(QObject *parent = nullptr);
};
