// "支付结果": the paid order's number, course, teacher and amount; its way out ends the flow as
// a success, and a card that can pay at once offers setting the pay password.
#pragma once

#include "pay/screens/ZQPTableViewController.h"

#include <memory>

class ZQPPayResultModel;
class ZQPPayResultTableViewCell;

class ZQPPaySucViewController : public ZQPTableViewController {
    Q_OBJECT
public:
    explicit ZQPPaySucViewController(std::shared_ptr<ZQPPayResultModel> result);
    ~ZQPPaySucViewController() override;

    const std::shared_ptr<ZQPPayResultModel> &resultModel() const { return _resultModel; }

    // Ends the flow with back type 0 instead of popping.
    void zqp_onBack() override;

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;

protected:
    void viewDidLoad() override;

private:
    void fillResultCell(ZQPPayResultTableViewCell *cell) const;

    const std::shared_ptr<ZQPPayResultModel> _resultModel;
    std::unique_ptr<ZQPPayResultTableViewCell> _sizingCell;
};
