// The base of a search screen: the navigation bar carries the search bar ("搜索学科或老师名字");
// a tap into it opens the search history, and the word chosen there comes back to the bar and
// has the derived screen load its results.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/SearchBar.h"

#include <QPointer>

class ZQSearchViewController : public BaseViewController, public SearchBarDelegate {
    Q_OBJECT
public:
    static inline const QString kPlaceholder = QStringLiteral("搜索学科或老师名字");
    static constexpr double kSearchBarLeftInset = 30;
    static constexpr double kSearchBarFontSize = 14;

    explicit ZQSearchViewController(QObject *parent = nullptr);
    ~ZQSearchViewController() override;

    unsigned int searchType() const { return _searchType; }
    // Reaches only the history screen: the bar took the type it had when it was made.
    void setSearchType(unsigned int searchType) { _searchType = searchType; }
    unsigned int searchStyle() const;
    void setSearchStyle(unsigned int searchStyle);
    QString keyword() const;
    void setKeyword(const QString &keyword);
    SearchBar *searchBar() const { return _searchBar; }

    void searchForKeyword(const QString &text);
    // The bar's text trimmed of white space and line breaks becomes the keyword; answers no.
    bool search();
    // Where a derived screen loads its results for the keyword.
    virtual void requestServer() { }

    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpSearchBar();

    unsigned int _searchType = 0;
    QPointer<SearchBar> _searchBar;
};
