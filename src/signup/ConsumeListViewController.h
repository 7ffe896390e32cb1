// What the two lists of lesson consumption share: a table that reloads on every appearance and
// pull, no section before the first answer, the empty row without its button as the table's
// background after an empty one, and the "使用帮助" bar that toggles the help bubble.
#pragma once

#include "api/APIWrapperFrame.h"
#include "framework/PopTipView.h"
#include "framework/ZQTableViewController.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"

#include <QPointer>

class ConsumeListViewController : public ZQTableViewController, public PopTipViewDelegate {
    Q_OBJECT
public:
    static inline const QString kHelpTitle = QStringLiteral("使用帮助");
    static constexpr double kHelpBarHeight = 44;
    static constexpr double kTipFontSize = 13;
    static constexpr double kTipPointerSize = 4;

    explicit ConsumeListViewController(QObject *parent = nullptr);
    ~ConsumeListViewController() override;

    // The rows of the last successful load; nil before the first.
    sys::ArrayPtr rows() const { return _rows; }
    ui::Button *helpBar() const { return _helpBar; }
    PopTipView *tipView() const { return _tipView; }

    void onTapHelp(QObject *sender);
    void needStartRefresh() override;
    void popTipViewWasDismissedByUser(PopTipView *tip) override;

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;

protected:
    virtual void requestRows(APISuccessBlock success, APIFailureBlock failure) = 0;
    virtual QString emptyText() const = 0;
    // The log line of a failed load, with "%@" for the error.
    virtual QString failureLogFormat() const = 0;
    // The row at an index inside the rows, nil otherwise.
    sys::Value rowAt(int index) const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showRows(const sys::ArrayPtr &rows);

    sys::ArrayPtr _rows;
    QPointer<ui::Button> _helpBar;
    QPointer<PopTipView> _tipView;
    QPointer<ui::ProgressHud> _loading;
};
