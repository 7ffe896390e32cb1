// Pull to refresh: a header that refreshes when the content is pulled down past it and a
// footer that loads more when the content's end comes into view (or is pulled up past it).
#pragma once

#include "ui/View.h"

#include <QMap>

#include <functional>

namespace ui {

class Label;
class ScrollView;

class RefreshView : public View {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing, NoMoreData };

    State state() const { return _state; }
    bool isRefreshing() const { return _state == State::Refreshing; }
    // Starts refreshing as if pulled (the action runs); ignored while refreshing.
    void beginRefreshing();
    void endRefreshing();
    void setRefreshingAction(QObject *context, std::function<void()> action);
    // The text shown in a state.
    QString title(State s) const { return _titles.value(s); }
    void setTitle(const QString &title, State s);
    Label *stateLabel() const { return _label; }
    ScrollView *scrollView() const { return _scroll; }
    // Detaches from the scroll view and deletes itself.
    void remove();

signals:
    void stateChanged(ui::RefreshView::State state);

protected:
    RefreshView(ScrollView *scroll, double height);
    void setState(State s);
    virtual void scrolled() = 0;
    virtual void dragEnded() = 0;
    virtual void place() = 0;
    // Space added to the scroll view's inset while refreshing (or always, for the footer).
    void setExtraInset(double top, double bottom);
    void draw(QPainter &painter, const Rect &rect) override;
    void layoutSubviews() override;

    QPointer<ScrollView> _scroll;
    State _state = State::Idle;
    double _height;

private:
    Label *_label = nullptr;
    QMap<State, QString> _titles;
    QPointer<QObject> _context;
    std::function<void()> _action;
    double _extraTop = 0;
    double _extraBottom = 0;
    double _spin = 0;
    int _spinTimer = 0;
    void spin();
};

class RefreshHeader : public RefreshView {
    Q_OBJECT
public:
    static constexpr double kHeight = 54;
    // Attached above the scroll view's content, which then owns it.
    static RefreshHeader *attach(
        ScrollView *scroll, QObject *context, std::function<void()> action);
    // Pulled further than this (past the top inset) starts a refresh on release.
    double triggerDistance() const { return _height; }

protected:
    explicit RefreshHeader(ScrollView *scroll);
    void scrolled() override;
    void dragEnded() override;
    void place() override;
};

class RefreshFooter : public RefreshView {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static RefreshFooter *attach(
        ScrollView *scroll, QObject *context, std::function<void()> action);
    // Ends a load and tells there is nothing more: no further loads until reset.
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // On: the load starts as soon as the footer shows during a scroll; off: only on a pull
    // up past it and release.
    bool automaticallyRefresh() const { return _auto; }
    void setAutomaticallyRefresh(bool on) { _auto = on; }
    void setHidden(bool hidden);

protected:
    explicit RefreshFooter(ScrollView *scroll);
    void scrolled() override;
    void dragEnded() override;
    void place() override;

private:
    double overscroll() const;
    bool _auto = true;
};

}  // namespace ui
