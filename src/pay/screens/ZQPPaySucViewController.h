// "支付结果": the paid order's number, course, teacher and amount; its way out ends the flow as
// a success, and a card that can pay at once offers setting the pay password.
#pragma once

#include "pay/screens/ZQPPayResultViewController.h"

class ZQPPaySucViewController : public ZQPPayResultViewController {
    Q_OBJECT
public:
    explicit ZQPPaySucViewController(std::shared_ptr<ZQPPayResultModel> result);

    // Ends the flow with back type 0 instead of popping.
    void zqp_onBack() override;
};
