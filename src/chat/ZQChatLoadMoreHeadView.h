// The spinner above the first row of a chat that turns a pull past the top into a request for
// the next older page of history.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

namespace ui {
class ActivityIndicatorView;
class ScrollView;
}  // namespace ui

class ZQChatLoadMoreHeadView;

class ZQChatLoadMoreHeadViewDelegate {
public:
    virtual ~ZQChatLoadMoreHeadViewDelegate() = default;
    virtual void zqChatLoadMoreHeadViewDidTriggerRefresh(ZQChatLoadMoreHeadView *view)
    {
        Q_UNUSED(view);
    }
};

class ZQChatLoadMoreHeadView final : public ui::View {
    Q_OBJECT
public:
    enum State { kStateNormal = 0, kStateLoading = 1, kStatePulled = 2 };
    static constexpr double kHeight = 40;
    static constexpr double kIndicatorSide = 20;
    static constexpr double kRefreshDelay = 0.1;

    explicit ZQChatLoadMoreHeadView(const ui::Rect &frame = ui::Rect(), View *superview = nullptr);

    int state() const { return _state; }
    // 1 and 2 spin and show the view; anything else stops and hides it.
    void setState(int state);
    bool canLoadMore() const { return _canLoadMore; }
    void setCanLoadMore(bool on) { _canLoadMore = on; }
    ZQChatLoadMoreHeadViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQChatLoadMoreHeadViewDelegate *delegate) { _delegate = delegate; }
    ui::ActivityIndicatorView *indicator() const { return _indicator; }

    // The table's scrolling, passed on by the screen.
    void scrollViewDidScroll(ui::ScrollView *scrollView);
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView);
    void zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(ui::ScrollView *scrollView);

    void layoutSubviews() override;

private:
    // Sets the head's own part of the table's top inset; what others added (the notice toast's
    // room) stays.
    void setTopInsetShare(ui::ScrollView *scrollView, double share);

    int _state = kStateNormal;
    double _topInsetShare = 0;
    bool _canLoadMore = false;
    ui::WeakDelegate<ZQChatLoadMoreHeadViewDelegate> _delegate;
    ui::ActivityIndicatorView *_indicator = nullptr;
};
