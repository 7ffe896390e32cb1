// A paged container with a tab bar on top: one tab button per page, an indicator under the
// selected tab and a line under the bar; tapping a tab scrolls to its page and swiping the
// pages moves the selection.
#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ScrollView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace ui {
class Button;
}

// One tab and the page shown for it.
class ZQPTabPageScrollViewPageItem {
public:
    QString tabName() const { return _tabName; }
    void setTabName(const QString &name) { _tabName = name; }
    // The tab page view takes the page into its own tree.
    ui::View *tabView() const { return _tabView; }
    void setTabView(ui::View *view) { _tabView = view; }

private:
    QString _tabName;
    QPointer<ui::View> _tabView;
};

// The look of a tab page view.
class ZQPTabPageScrollViewParameter {
public:
    static inline const ui::Color kDefaultTitleColor = ui::Color::rgb(85, 85, 85);
    static inline const ui::Color kDefaultSelectTitleColor = ui::Color::rgb(16, 187, 16);
    static constexpr double kDefaultTitleFontSize = 14;

    qint64 tabHeight() const { return _tabHeight; }
    void setTabHeight(qint64 h) { _tabHeight = h; }
    ui::Color indicatorColor() const { return _indicatorColor; }
    void setIndicatorColor(const ui::Color &c) { _indicatorColor = c; }
    qint64 indicatorHeight() const { return _indicatorHeight; }
    void setIndicatorHeight(qint64 h) { _indicatorHeight = h; }
    ui::Color separatorColor() const { return _separatorColor; }
    void setSeparatorColor(const ui::Color &c) { _separatorColor = c; }
    qint64 separatorHeight() const { return _separatorHeight; }
    void setSeparatorHeight(qint64 h) { _separatorHeight = h; }
    double indicatorWidthFactor() const { return _indicatorWidthFactor; }
    void setIndicatorWidthFactor(double f) { _indicatorWidthFactor = f; }
    // None: the defaults above.
    std::optional<ui::Color> titleColor() const { return _titleColor; }
    void setTitleColor(const std::optional<ui::Color> &c) { _titleColor = c; }
    std::optional<ui::Color> selectTitleColor() const { return _selectTitleColor; }
    void setSelectTitleColor(const std::optional<ui::Color> &c) { _selectTitleColor = c; }
    std::optional<ui::Font> titleFont() const { return _titleFont; }
    void setTitleFont(const std::optional<ui::Font> &f) { _titleFont = f; }

private:
    qint64 _tabHeight = 40;
    ui::Color _indicatorColor = ui::Color::rgb(9, 187, 7);
    qint64 _indicatorHeight = 2;
    ui::Color _separatorColor = ui::Color::rgb(199, 199, 199);
    qint64 _separatorHeight = 1;
    double _indicatorWidthFactor = 2.0 / 3.0;
    std::optional<ui::Color> _titleColor;
    std::optional<ui::Color> _selectTitleColor;
    std::optional<ui::Font> _titleFont;
};

class ZQPTabPageScrollView;

// Both optional.
class ZQPTabPageScrollViewDelegate {
public:
    virtual ~ZQPTabPageScrollViewDelegate() = default;
    // Once per tab while the bar is built, after its default colours and font.
    virtual void ZQPTabPageScrollViewDecorateTabButton(ZQPTabPageScrollView *, ui::Button *) { }
    // On every movement of the pages, after the selection followed.
    virtual void ZQPTabPageScrollViewDidPageItemSelected(
        ZQPTabPageScrollView *, const ZQPTabPageScrollViewPageItem &, int tabIndex)
    {
        Q_UNUSED(tabIndex);
    }
};

class ZQPTabPageScrollView final : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    // At least one item. Everything is built here, at a zero frame; the caller places the view.
    // The delegate, when given, decorates the tab buttons as they are made.
    explicit ZQPTabPageScrollView(const QList<ZQPTabPageScrollViewPageItem> &pageItems,
        const std::optional<ZQPTabPageScrollViewParameter> &parameter = std::nullopt,
        ZQPTabPageScrollViewDelegate *delegate = nullptr, ui::View *superview = nullptr);

    // Always within the tabs, also while the pages bounce past either end.
    int tabIndex() const { return _tabIndex; }
    ZQPTabPageScrollViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQPTabPageScrollViewDelegate *delegate) { _delegate = delegate; }
    ui::ScrollView *contentView() const { return _contentView; }
    const QList<ZQPTabPageScrollViewPageItem> &pageItems() const { return _pageItems; }
    const QList<ui::Button *> &tabButtons() const { return _tabButtons; }
    ui::View *indicatorView() const { return _indicatorView; }
    ui::View *separatorView() const { return _separatorView; }
    const ZQPTabPageScrollViewParameter &parameter() const { return _parameter; }

    void tabButtonTouchup(ui::Button *button);
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void layoutSubviews() override;

private:
    void placeIndicator();

    int _tabIndex = 0;
    // Read as none once a delegate that is a QObject is gone.
    ui::WeakDelegate<ZQPTabPageScrollViewDelegate> _delegate;
    QList<ZQPTabPageScrollViewPageItem> _pageItems;
    ZQPTabPageScrollViewParameter _parameter;
    QList<ui::Button *> _tabButtons;
    ui::View *_tabBar = nullptr;
    ui::View *_indicatorView = nullptr;
    ui::View *_separatorView = nullptr;
    ui::ScrollView *_contentView = nullptr;
    QList<ui::View *> _pages;
};
