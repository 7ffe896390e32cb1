// A list page over a filtered cursor list: the page of one type (a tab of a paged list screen)
// or, once given a search text, the page behind a search. It keeps its list's last event for
// the screen, says on an empty page what its type lacks, and opens an item on the stack of the
// screen it lies in. A feature gives the list and row classes, the empty texts and what a tap
// on an item opens.
#pragma once

// The special rows are held by the base through QPointer, which needs them whole here.
#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include <QPointer>

class FilteredListPageViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    explicit FilteredListPageViewController(QObject *parent = nullptr);
    ~FilteredListPageViewController() override;

    // The screen the page lies in: its screens go on that screen's stack.
    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    QString orderType() const { return _orderType; }
    // Also the list's type, which shows that type's cached first page.
    void setOrderType(const QString &type);
    // The last event of the list: its error code (0 for none) and message.
    qint64 lastError() const { return _lastError; }
    QString lastErrorMessage() const { return _lastErrorMessage; }

    // Null until a search text is given; an empty text clears the search.
    QString searchStr() const { return _searchStr; }
    // Also the list's search text.
    void setSearchStr(const QString &text);
    // Sends the search: a refresh still running for an earlier text is dropped first, so the
    // next event of the list is this text's answer.
    void startSearch();

    // An item tapped on the page or picked from a search's results.
    virtual void showOrderDetail(const sys::Value &item) { Q_UNUSED(item); }

    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

protected:
    // The empty page's text for the page's type; null keeps the settings' text.
    virtual QString emptyText() const { return QString(); }
    // Where the page's screens go: the screen it lies in, else the page itself.
    ui::ViewController *hostScreen() const;
    void viewWillAppear(bool animated) override;

private:
    QPointer<ui::ViewController> _controller;
    QString _orderType = QStringLiteral("");
    QString _searchStr;
    qint64 _lastError = 0;
    QString _lastErrorMessage;
};
