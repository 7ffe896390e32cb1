// "支付失败": the order's number and the failure's reason; its ways out cancel, retry from the
// checkout screen or leave with the failure.
#pragma once

#include "pay/screens/ZQPPayResultViewController.h"

class ZQPPayFailViewController : public ZQPPayResultViewController {
    Q_OBJECT
public:
    explicit ZQPPayFailViewController(std::shared_ptr<ZQPPayResultModel> result);

    // Ends the flow with back type 2 and the failure's error instead of popping.
    void zqp_onBack() override;
};
