// "学币充值": the study-coin packages of the payment API as price tiles, three a row, one of them
// preselected; "立即支付" confirms and then buys the chosen package by in-app purchase.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/screens/ZQPBaseViewController.h"

#include "ui/CollectionView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Pointers to these two types are enough for the declarations here, std::shared_ptr included,
// because its deleter is bound where the object is made. Code that looks inside a product or the
// footer must include their own headers.
class ZQPRechargeStudyCoinCollectionFooterView;
class ZQPStudyCoinProductModel;

// The controller acts as the grid's data source and its delegate at once, so the item count, the
// cells, their sizes and the reaction to a tap are all asked of this one object. These answers
// have to agree with each other about the packages at any moment.
class ZQPRechargeStudyCoinViewController final : public ZQPBaseViewController,
                                                 public ui::CollectionViewDataSource,
                                                 public ui::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("学币充值");
    static inline const QString kHeaderText = QStringLiteral("请选择合适的充值金额");
    static inline const QString kLoadingText = QStringLiteral("正在获取商品");
    static inline const QString kBuyingText = QStringLiteral("正在购买");
    static inline const QString kBoughtText = QStringLiteral("购买成功");
    static inline const QString kConfirmTitle = QStringLiteral("温馨提示");
    static inline const QString kConfirmMessage
        = QStringLiteral("购买的学币不能提现、不能退款，仅限iOS设备上购买视频课使用，"
                         "不能用于购买1对1课程、直播课、线下班课。");
    static inline const QString kHeaderReuseIdentifier = QStringLiteral("HeaderView");
    static constexpr int kHeaderLabelTag = 11111;

    // (1, none, none) after a purchase, (0, none, none) when the user goes back.
    using Callback = std::function<void(
        qint64 backType, const std::optional<ZQPError> &error, const QString &action)>;

    // The callback is taken by value, so a caller can pass a temporary lambda. Whatever that
    // lambda captures by reference must outlive the controller.
    ZQPRechargeStudyCoinViewController(const QString &orderId, Callback callback);

    const QString &orderId() const { return _orderId; }
    // An index into items(). It starts at 0 while the list is still empty, so 0 alone does not
    // prove that there is a package to read: check the size of items() first.
    int currentSelectIndex() const { return _currentSelectIndex; }
    // A reference to the member itself, not a snapshot. Copy the vector, or the one shared pointer
    // needed, to keep a package beyond a change of the list or the end of the controller.
    const std::vector<std::shared_ptr<ZQPStudyCoinProductModel>> &items() const { return _items; }
    const QString &explain() const { return _explain; }
    ui::CollectionView *collectionView();
    ZQPRechargeStudyCoinCollectionFooterView *footerView() const;

    void refreshAction() override;
    void handleUpdateView();
    void purchaseBtnPressed();
    void zqp_onBack() override;

    int numberOfSectionsInCollectionView(ui::CollectionView *) override;
    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;
    ui::CollectionReusableView *viewForSupplementaryElementOfKind(
        ui::CollectionView *collectionView, const QString &kind, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;
    // Three a row across the grid's width as laid out.
    ui::Size sizeForItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &) override;
    ui::Size referenceSizeForHeaderInSection(
        ui::CollectionView *collectionView, int section) override;
    ui::Size referenceSizeForFooterInSection(
        ui::CollectionView *collectionView, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Private, so outside code cannot start a purchase by calling it directly.
    void buy();
    void reloadGrid();
    void showChosenTotal();

    QString _orderId;
    // May hold no target. Calling an empty std::function throws std::bad_function_call, so test it
    // first.
    Callback _callback;
    std::vector<std::shared_ptr<ZQPStudyCoinProductModel>> _items;
    QString _explain;
    int _currentSelectIndex = 0;
    // Guarded pointers: both are null until assigned and become null again once the view is
    // destroyed, so test them before each use.
    QPointer<ui::CollectionView> _collectionView;
    QPointer<ZQPRechargeStudyCoinCollectionFooterView> _footerView;
    // A purchase is on its way: another confirmation buys nothing more.
    bool _purchasing = false;
};
