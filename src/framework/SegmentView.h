// The segment bar over a paged screen: one title per page and a blue cursor under the selected
// one; a tap on another title moves the cursor and tells the delegate. The number of segments
// is fixed by the first titles it is given.
#pragma once

#include "ui/ImageView.h"
#include "ui/WeakDelegate.h"

class SegmentView;

class SegmentViewDelegate {
public:
    virtual ~SegmentViewDelegate() = default;
    virtual void SegmentChanged(SegmentView *segment) = 0;
};

class SegmentView : public ui::ImageView {
    Q_OBJECT
public:
    static constexpr int kTitleTagBase = 1000;
    static constexpr double kCursorHeight = 4;
    static constexpr double kAnimationDuration = 0.2;

    explicit SegmentView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Titles in segment order. The first call fixes the number of segments; a later call with
    // another number is logged and leaves the bar as it was.
    void setTitles(const QStringList &titles);
    void setTitle(const QString &title, quint64 index);
    void setSelectedIndex(quint64 index, bool animated);
    void setSelectedIndex(quint64 index) { setSelectedIndex(index, true); }
    quint64 selectedIndex() const { return _selectedIndex; }
    quint64 count() const { return _count; }
    void setCount(quint64 count) { _count = count; }
    SegmentViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(SegmentViewDelegate *d) { _delegate = d; }
    ui::View *cursor() const { return _cursor; }

    void touchesBegan(const ui::Touch &touch) override;

private:
    quint64 _count = 0;
    quint64 _selectedIndex = 0;
    ui::View *_cursor = nullptr;
    ui::WeakDelegate<SegmentViewDelegate> _delegate;
};
