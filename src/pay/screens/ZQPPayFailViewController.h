// "支付失败": the order's number and the failure's reason; its ways out cancel, retry from the
// checkout screen or leave with the failure.
#pragma once

#include "pay/screens/ZQPTableViewController.h"

#include <memory>

class ZQPPayResultModel;
class ZQPPayResultTableViewCell;

class ZQPPayFailViewController : public ZQPTableViewController {
    Q_OBJECT
public:
    explicit ZQPPayFailViewController(std::shared_ptr<ZQPPayResultModel> result);
    ~ZQPPayFailViewController() override;

    const std::shared_ptr<ZQPPayResultModel> &resultModel() const { return _resultModel; }

    // Ends the flow with back type 2 and the failure's error instead of popping.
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
