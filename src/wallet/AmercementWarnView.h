// A notice of an outstanding fine built from the overview's raw "owe" dictionary: the amount in
// red, the platform's explanation and "查看详情". The app builds it but no screen shows it.
#pragma once

#include "sys/Value.h"
#include "wallet/WalletManageHeadView.h"

#include <functional>

class AmercementWarnView final : public WalletFineNoticeView {
    Q_OBJECT
public:
    // What the notice adds to its explanation's height.
    static constexpr double kFrameHeight = 73;

    explicit AmercementWarnView(ui::View *superview = nullptr);

    // The raw "owe" dictionary: "owemoney" (0 when missing), "msg" (empty when missing); a
    // value that is no dictionary reads as one without either key.
    void setData(const sys::Value &owe);
    void setDetailBlock(std::function<void()> block) { setDetailAction(std::move(block)); }

    // The explanation wrapped to the screen width less 20, rounded up, plus 73.
    [[nodiscard]] double heightForView() const;
};
