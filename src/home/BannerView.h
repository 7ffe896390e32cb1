// The home screen's banner carousel: an endless paging strip (a copy of the last banner before
// the first and a copy of the first after the last), a 4-second advance that a drag stops for
// 3 seconds, and a page control of dots at its lower right.
#pragma once

#include "home/BannerCellView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <QList>

#include <memory>

class BannerView;
class BannerViewModelProtocol;
namespace sys {
class Timer;
}
namespace ui {
class ImageView;
class Label;
class PageControl;
}  // namespace ui

using BannerItem = std::shared_ptr<BannerViewModelProtocol>;
using BannerItemList = QList<BannerItem>;

class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;
    virtual void bannerView(BannerView *bannerView, const BannerItem &data) = 0;
};

class BannerView final : public ui::View,
                         public ui::ScrollViewDelegate,
                         public BannerCellViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTimeInterval = 4;
    static constexpr double kRestartAfterDrag = 3;
    static constexpr double kTitleHeight = 30;

    explicit BannerView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~BannerView() override;

    // The same list (same items in the same order) changes nothing; any other rebuilds.
    void setData(const BannerItemList &data);
    const BannerItemList &data() const { return _data; }
    const BannerItemList &dataArray() const { return _dataArray; }
    int currentPageIndex() const { return _currentPageIndex; }
    bool isNeedTitle() const { return _isNeedTitle; }
    void setIsNeedTitle(bool on);
    void setDelegate(BannerViewDelegate *delegate) { _delegate = delegate; }

    // The advance waits (its next tick far away) until awake puts it 4 seconds ahead.
    void pause();
    void awake();

    ui::ScrollView *scrollView() const { return _scrollView; }
    ui::PageControl *pageControl() const { return _pageControl; }
    // The running advance, or null.
    std::shared_ptr<sys::Timer> timer() const { return _timer; }
    void tick();

    void bannerCellViewTapAction(const std::shared_ptr<BannerViewModelProtocol> &model) override;
    void scrollViewDidScroll(ui::ScrollView *) override;
    void scrollViewWillBeginDragging(ui::ScrollView *) override;
    void scrollViewDidEndDragging(ui::ScrollView *, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *) override;
    void layoutSubviews() override;

private:
    void reloadData();
    void initTimer();
    void stopTimer();
    void jumpAtCopies();
    void updateTitle();

    BannerItemList _data;
    BannerItemList _dataArray;
    int _currentPageIndex = 1;
    bool _isNeedTitle = false;
    std::shared_ptr<sys::Timer> _timer;
    std::shared_ptr<sys::Timer> _restartTimer;
    ui::ScrollView *_scrollView = nullptr;
    ui::PageControl *_pageControl = nullptr;
    ui::ImageView *_backgroundImage = nullptr;
    ui::View *_titleView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::View *_lineLabel = nullptr;
    BannerViewDelegate *_delegate = nullptr;
};
