// "花呗分期": the instalment plans of an order through Alipay's Huabai credit. It shows the plans
// the server offers, two a row with the server's chosen plan marked, and on "分期支付" reports
// the marked plan (chosen, periods, that plan's amount) to its caller, which pays it; an order
// without instalments shows the server's explanation and "其他支付方式" back to the checkout.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/core/ZQPHuabaiViewModel.h"
#include "pay/screens/ZQPBaseViewController.h"

#include "ui/CollectionView.h"
#include "ui/IndexPath.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ZQPHuabaiDetailModel;
class ZQPHuabaiModel;
class ZQPHuabaiView;

class ZQPHuabaiViewController final : public ZQPBaseViewController,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("花呗分期");
    static inline const QString kLoadingText = QStringLiteral("正在获取分期信息");
    static constexpr double kGridHeight = 180;
    static constexpr double kOneRowGridHeight = 90;
    static constexpr double kOneRowFqViewHeight = 188;
    static constexpr double kNoFqViewHeight = 68;

    // Chosen, the plan's periods and its amount with two decimals.
    using Callback = std::function<void(bool chosen, qint64 periods, const QString &money)>;

    ZQPHuabaiViewController(const QString &orderId, qint64 periods, Callback callback);

    const QString &orderId() const { return _orderId; }
    qint64 selectedPeriods() const { return _selectedPeriods; }
    const ZQPHuabaiViewModel &viewModel() const { return _viewModel; }
    const std::optional<ZQPError> &error() const { return _error; }
    const std::shared_ptr<ZQPHuabaiModel> &huabaiModel() const { return _huabaiModel; }
    const std::optional<ui::IndexPath> &lastPath() const { return _lastPath; }
    ZQPHuabaiView *huabaiView() const;
    ui::CollectionView *collectionView() const { return _collectionView; }

    void fqPayRequest();
    void otherPayRequest();
    void showOtherPayWaytWithModel(const ZQPHuabaiModel &model);
    // Asks for the offer again with the content back in place (the error overlay's reload).
    void refreshAction() override;
    // Pops this screen, and the checkout too when it was opened with preselected periods or a
    // request failed; leaving the checkout ends the flow as the checkout's own back does.
    void zqp_onBack() override;
    void setTitle(const QString &title) override;

    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void loadOffer();
    void offerArrived(
        const std::shared_ptr<ZQPHuabaiModel> &model, const std::optional<ZQPError> &error);
    void showError(const ZQPError &error);
    void markPlan(const ZQPHuabaiDetailModel &plan, const ui::IndexPath &ip);

    QString _orderId;
    qint64 _selectedPeriods = 0;
    Callback _callback;
    ZQPHuabaiViewModel _viewModel;
    std::shared_ptr<ZQPHuabaiModel> _huabaiModel;
    std::vector<std::shared_ptr<ZQPHuabaiDetailModel>> _detailList;
    std::optional<ui::IndexPath> _lastPath;
    std::optional<ZQPError> _error;
    QPointer<ZQPHuabaiView> _huabaiView;
    QPointer<ui::CollectionView> _collectionView;
    // A "分期支付" whose offer check is on its way: a second tap reports nothing twice.
    bool _fqRequesting = false;
};
