// The records page behind a records search: all kinds (an empty type) filtered by the search
// text, kept in memory only.
#pragma once

#include "signup/SignUpListViewController.h"

class SignUpListSearchViewController final : public SignUpListViewController {
    Q_OBJECT
public:
    explicit SignUpListSearchViewController(QObject *parent = nullptr);

    // Null until a search text is given; an empty text clears the search.
    QString searchStr() const { return _searchStr; }
    // Also the list's search key.
    void setSearchStr(const QString &text);
    // Sends the search: a refresh still running for an earlier text is dropped first, so the
    // next event of the list is this text's answer.
    void startSearch();

protected:
    void viewWillAppear(bool animated) override;

private:
    void hideEmptyRow();

    QString _searchStr;
};
