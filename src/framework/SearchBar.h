// The app's search field for the navigation bar: a white field with a type button and its dark
// drop-down of search types, a text field with a search icon, and a "取消" button that fades in
// on the right. Everything that happens is told to its `SearchBarDelegate`.
#pragma once

#include "framework/HomeLocateView.h"
#include "framework/ShowDataListStyleView.h"

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class SearchBar;

// What the bar asks and tells its owner. Every operation is optional: the default answers are
// the ones the bar takes from a delegate without that operation.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar *searchBar) { return searchBar != nullptr; }
    virtual void searchBarTextDidBeginEditing(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    virtual bool searchBarShouldEndEditing(SearchBar *searchBar) { return searchBar != nullptr; }
    virtual void searchBarTextDidEndEditing(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    virtual bool shouldChangeTextInRange(
        SearchBar *searchBar, const ui::TextRange &range, const QString &replacementText)
    {
        Q_UNUSED(range);
        Q_UNUSED(replacementText);
        return searchBar != nullptr;
    }
    virtual void textDidChange(SearchBar *searchBar, const QString &searchText)
    {
        Q_UNUSED(searchBar);
        Q_UNUSED(searchText);
    }
    // The answer is the text field's answer to the Search key; without it the key does nothing.
    virtual bool searchBarSearchButtonClicked(SearchBar *searchBar)
    {
        Q_UNUSED(searchBar);
        return false;
    }
    virtual void searchBarCancelButtonClicked(SearchBar *searchBar) { Q_UNUSED(searchBar); }
    virtual void selectedScopeDidChange(SearchBar *searchBar, unsigned int searchStyle)
    {
        Q_UNUSED(searchBar);
        Q_UNUSED(searchStyle);
    }
};

class SearchBar final : public ui::View,
                        public ui::TextFieldDelegate,
                        public ShowDataListStyleViewDelegate {
    Q_OBJECT
public:
    // `frame` is kept as `originRect`; non-zero insets place the bar inside it.
    explicit SearchBar(const ui::Rect &frame, ui::View *superview = nullptr);
    SearchBar(
        const ui::Rect &frame, const ui::EdgeInsets &edgeInsets, ui::View *superview = nullptr);
    ~SearchBar() override;

    ui::TextField *textField() const { return _textField; }
    HomeLocateView *locateView() const { return _locateView; }
    ui::View *contentView() const { return _contentView; }
    ui::View *verticalLine() const { return _verticalLine; }
    ui::ImageView *searchIconView() const { return _searchIconView; }
    ui::Button *clearButton() const { return _clearButton; }
    // The open type list, null while none is open.
    ShowDataListStyleView *listView() const { return _listView; }
    // The rows the type list showed last: dictionaries of "key" and "name" texts.
    sys::ArrayPtr categroyArray() const { return _categroyArray; }

    // 1 searches course types (class courses); any other value orders.
    unsigned int searchType() const { return _searchType; }
    void setSearchType(unsigned int searchType) { _searchType = searchType; }
    // The chosen type key: 0 all, 12 class courses, 11 one-to-one.
    unsigned int searchStyle() const { return _searchStyle; }
    void setSearchStyle(unsigned int searchStyle);
    bool isHistory() const { return _isHistory; }
    void setIsHistory(bool isHistory);
    bool frameAnimated() const { return _frameAnimated; }
    void setFrameAnimated(bool animated) { _frameAnimated = animated; }
    double animationTime() const { return _animationTime; }
    void setAnimationTime(double seconds) { _animationTime = seconds; }
    double clearBtnWidth() const { return _clearBtnWidth; }
    void setClearBtnWidth(double width) { _clearBtnWidth = width; }
    ui::EdgeInsets edgeInsets() const { return _edgeInsets; }
    ui::Rect originRect() const { return _originRect; }

    // Held weakly.
    SearchBarDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(SearchBarDelegate *delegate) { _delegate = delegate; }

    QString text() const;
    void setText(const QString &text);
    // The placeholder in the bar's placeholder colour.
    void setPlaceholder(const QString &placeholder);
    static ui::Color placeholderColor() { return ui::Color::lightGray().withAlpha(0.7); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    void setShowsCancelButton(bool shows, bool animated);
    void showCancelButton(bool animated);
    void hideCancelButton(bool animated);

    // The type button's tap: opens the type list for `searchType`.
    void selectSearchCategory();
    // The "取消" button's tap.
    void clearBtnAction();

    void layoutSubviews() override;

    // ui::TextFieldDelegate
    bool textFieldShouldBeginEditing(ui::TextField *field) override;
    void textFieldDidBeginEditing(ui::TextField *field) override;
    bool textFieldShouldEndEditing(ui::TextField *field) override;
    void textFieldDidEndEditing(ui::TextField *field) override;
    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldReturn(ui::TextField *field) override;

    // ShowDataListStyleViewDelegate
    void selected(ShowDataListStyleView *view, const ui::IndexPath &indexPath) override;

    static constexpr double kDefaultAnimationTime = 0.25;
    static constexpr double kDefaultClearBtnWidth = 44;
    static constexpr double kFieldHeight = 30;
    static constexpr double kFieldLeft = 10;
    static constexpr double kListWidth = 120;
    static constexpr double kListHeight = 144;
    static constexpr double kListCorner = 0.25;
    static constexpr const char *kSearchIconImage = "ic_search_samll";
    static constexpr const char *kCancelTitle = "取消";
    static constexpr const char *kDefaultPlaceholder = "搜索";

private:
    void setUpView();
    void updateBar();
    void applyPlaceholderColor();
    void layoutTextField();
    void setCancelAlpha(double alpha, bool animated);
    void dismissListView();

    QPointer<ui::TextField> _textField;
    QPointer<HomeLocateView> _locateView;
    QPointer<ui::View> _contentView;
    QPointer<ui::View> _verticalLine;
    QPointer<ui::ImageView> _searchIconView;
    QPointer<ui::Button> _clearButton;
    QPointer<ShowDataListStyleView> _listView;
    sys::ArrayPtr _categroyArray;
    ui::WeakDelegate<SearchBarDelegate> _delegate;
    unsigned int _searchType = 0;
    unsigned int _searchStyle = 0;
    bool _isHistory = false;
    bool _frameAnimated = false;
    double _animationTime = kDefaultAnimationTime;
    double _clearBtnWidth = kDefaultClearBtnWidth;
    ui::EdgeInsets _edgeInsets;
    ui::Rect _originRect;
};
