// What the payment result screens share: a two-section table with the result cell (icon, result
// in its colour, the order's description, measured as it is filled) over one 44-point detail
// row, a 1-point footer between them and the outcome's own way on in the last footer. Each
// outcome screen is this screen configured by its `Outcome`.
#pragma once

#include "pay/screens/ZQPTableViewController.h"

#include <memory>

namespace ui {
class Control;
class NavigationController;
}  // namespace ui

class ZQPPayResultModel;
class ZQPPayResultTableViewCell;

class ZQPPayResultViewController : public ZQPTableViewController {
    Q_OBJECT
public:
    // What differs between the outcomes: texts, the icon and the result's colour, the
    // description under the result, the detail row and the footer with the ways on.
    struct Outcome {
        QString title;
        QString iconName;
        QString resultText;
        QString resultColorHex;
        QString (*description)(const ZQPPayResultModel &result) = nullptr;
        void (*fillDetailCell)(const ZQPPayResultModel &result, ui::TableViewCell *cell) = nullptr;
        double (*footerHeight)(const ZQPPayResultModel &result) = nullptr;
        // The footer's buttons act on `screen`'s navigation; `screen` stays their context.
        ui::View *(*footer)(ZQPPayResultViewController *screen, ui::TableView *table) = nullptr;
    };

    ~ZQPPayResultViewController() override;

    const std::shared_ptr<ZQPPayResultModel> &resultModel() const { return _resultModel; }
    // A tap on `button` calls `open` with this screen's navigation while the screen lives.
    void onTapOpen(ui::Control *button, bool (*open)(ui::NavigationController *navi));

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;

protected:
    ZQPPayResultViewController(std::shared_ptr<ZQPPayResultModel> result, Outcome outcome);

    void viewDidLoad() override;

private:
    void fillResultCell(ZQPPayResultTableViewCell *cell) const;

    const std::shared_ptr<ZQPPayResultModel> _resultModel;
    const Outcome _outcome;
    std::unique_ptr<ZQPPayResultTableViewCell> _sizingCell;
};
