// The app-styled live search: its bar (made here when none is given: "搜索", a cancel button,
// orange tint) rides on a 64-point strip that slides up over the navigation bar while
// searching; the results table keeps no keyboard insets.
#pragma once

#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

#include <QPointer>

namespace ui {
class NavigationController;
class SearchBar;
class View;
class ViewController;
}  // namespace ui

class ZQSearchDisplayController : public ui::SearchDisplayController {
    Q_OBJECT
public:
    static constexpr double kStripHeight = 64;
    static inline const QString kFieldImageName = QStringLiteral("bg_search.png");

    // With no bar the controller makes and keeps its own.
    ZQSearchDisplayController(ui::SearchBar *searchBar, ui::ViewController *contentsController,
        QObject *parent = nullptr);
    ~ZQSearchDisplayController() override;
    // A controller with its own bar for `screen` (its parent), told by `delegate`.
    static ZQSearchDisplayController *forScreen(
        ui::ViewController *screen, ui::SearchDisplayDelegate *delegate);

    ui::NavigationController *naviController() const { return _naviController; }
    void setNaviController(ui::NavigationController *controller) { _naviController = controller; }
    // The strip that carries the bar while searching; made on the first showSearchBar.
    ui::View *searchBarBGView() const { return _searchBarBGView; }

    void showSearchBar();
    void closeSearchBar();

private:
    static ui::SearchBar *makeSearchBar();
    void zeroResultsInsets();

    QPointer<ui::NavigationController> _naviController;
    QPointer<ui::View> _searchBarBGView;
    QPointer<ui::SearchBar> _ownBar;
};
