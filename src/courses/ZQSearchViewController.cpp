/*
 * Gives a screen a search bar that sits in the navigation bar while the screen is showing. The bar
 * is created in the constructor and itself holds the keyword and search style, so the accessors
 * read and write it directly. Tapping it opens the history screen instead of the keyboard, and the
 * chosen word comes back through a block that fills the bar and, if asked, calls requestServer().
 */
#include "courses/ZQSearchViewController.h"

#include "framework/UIColorQMConstant.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "shell/ZQNavigationController.h"

#include "ui/Font.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

ZQSearchViewController::ZQSearchViewController(QObject *parent) : BaseViewController(parent)
{
    setUpSearchBar();
}

ZQSearchViewController::~ZQSearchViewController()
{
    // The bar may still sit in the navigation bar, which outlives this screen.
    delete _searchBar.data();
}

void ZQSearchViewController::setUpSearchBar()
{
    const ui::Rect frame(0, ui::NavigationBar::kStatusBarHeight, ui::Screen::size().width(),
        ui::NavigationBar::kBarHeight);
    // Created without a parent, so _searchBar is the only hold on it until viewWillAppear(). A
    // second call would lose the first bar.
    auto *bar = new SearchBar(frame, ui::EdgeInsets{0, kSearchBarLeftInset, 0, 0});
    bar->setBackgroundColor(ui::Color::clear());
    bar->setPlaceholder(kPlaceholder);
    bar->textField()->setFont(ui::Font::system(kSearchBarFontSize));
    bar->textField()->setTextColor(UIColorQMConstant::zq_gray_500());
    bar->setClipsToBounds(false);
    bar->setDelegate(this);
    bar->setSearchStyle(0);
    bar->setSearchType(_searchType);
    bar->setText(QString());
    _searchBar = bar;
}

unsigned int ZQSearchViewController::searchStyle() const
{
    return _searchBar ? _searchBar->searchStyle() : 0;
}

void ZQSearchViewController::setSearchStyle(unsigned int searchStyle)
{
    if (_searchBar)
        _searchBar->setSearchStyle(searchStyle);
}

QString ZQSearchViewController::keyword() const
{
    return _searchBar ? _searchBar->text() : QString();
}

void ZQSearchViewController::setKeyword(const QString &keyword)
{
    if (_searchBar)
        _searchBar->setText(keyword);
}

void ZQSearchViewController::searchForKeyword(const QString &text)
{
    setKeyword(text);
    search();
}

bool ZQSearchViewController::search()
{
    // Writes the trimmed keyword back, so " math " becomes "math" in the bar as well. No request
    // is sent here.
    setKeyword(keyword().trimmed());
    return false;
}

void ZQSearchViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
}

void ZQSearchViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The navigation bar is shared with other screens, so the search bar is added on each
    // appearance and taken out in viewWillDisappear(); otherwise it would cover the next screen's
    // bar.
    if (ui::NavigationController *nav = navigationController(); nav && _searchBar)
        nav->navigationBar()->addSubview(_searchBar);
}

void ZQSearchViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (_searchBar)
        _searchBar->removeFromSuperview();
}

bool ZQSearchViewController::searchBarShouldBeginEditing(SearchBar *searchBar)
{
    // A history bar is edited in place. Any other bar returns false below, so that typing happens
    // on the history screen.
    if (searchBar && searchBar->isHistory())
        return true;
    auto *history = new ZQSeachHistoryViewController();
    history->setSearchStyle(searchStyle());
    history->setSearchType(_searchType);
    history->setKeyword(keyword());
    // The history screen may call back after this screen is gone.
    QPointer<ZQSearchViewController> screen(this);
    history->setSelectBlock([screen](const QString &word, unsigned int style, bool load) {
        if (!screen)
            return;
        // Keyword and style are set before the request so that it can use the new values. Without
        // load, only the bar changes.
        screen->setKeyword(word);
        screen->setSearchStyle(style);
        if (load)
            screen->requestServer();
    });
    presentViewController(new ZQNavigationController(history), false);
    return false;
}
