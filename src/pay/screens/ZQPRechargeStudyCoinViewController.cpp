/*
 * Loads the study-coin packages for an order, shows them as a three-column grid and buys the
 * chosen one through Apple's in-app purchase. The list reply fills _items and _explain, a starting
 * choice is made, and the grid is reloaded from them. _currentSelectIndex is the one record of the
 * choice: tiles, footer total and purchase all read it. A tap on the button leads through a
 * confirmation to buy(), and the outcome reaches the opener through _callback, with 1 after a
 * purchase and 0 on going back.
 */
#include "pay/screens/ZQPRechargeStudyCoinViewController.h"

#include "pay/core/ZQPApplePayManager.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/core/ZQPStudyCoinWrapper.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPRechargeStudyCoinCollectionFooterView.h"
#include "pay/screens/ZQPRechargeStudyCoinCollectionViewCell.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

const QString kHeaderKind
    = QString::fromLatin1(ui::CollectionViewDataSource::kElementKindSectionHeader);
const QString kFooterKind
    = QString::fromLatin1(ui::CollectionViewDataSource::kElementKindSectionFooter);
// The in-app purchase's product type of study coins.
constexpr qint64 kStudyCoinProductType = 1;

// Looked up at each call, so showing and closing the purchase notice both use the window that is
// key at that moment.
ui::View *rechargeKeyWindow()
{
    return ui::Application::shared().keyWindow();
}

}  // namespace

ZQPRechargeStudyCoinViewController::ZQPRechargeStudyCoinViewController(
    const QString &orderId, Callback callback)
    : _orderId(orderId), _callback(std::move(callback))
{ }

// Null until the grid has asked for its footer for the first time.
ZQPRechargeStudyCoinCollectionFooterView *ZQPRechargeStudyCoinViewController::footerView() const
{
    return _footerView;
}

ui::CollectionView *ZQPRechargeStudyCoinViewController::collectionView()
{
    if (_collectionView == nullptr) {
        ui::CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = 10;
        layout.minimumLineSpacing = 10;
        // The side insets of 15 and the spacing of 10 are counted again in
        // sizeForItemAtIndexPath(), so change them together.
        layout.sectionInset = ui::EdgeInsets{10, 15, 20, 15};
        _collectionView = new ui::CollectionView(view()->bounds(), layout);
        _collectionView->setAlwaysBounceVertical(true);
        _collectionView->setBackgroundColor(ui::Color::clear());
        _collectionView->registerCell(ZQPRechargeStudyCoinCollectionViewCell::kReuseIdentifier,
            [] { return new ZQPRechargeStudyCoinCollectionViewCell(); });
        // Each kind and identifier used when dequeuing has to be registered here before the data
        // source is asked for views.
        _collectionView->registerSupplementaryView(kHeaderKind, kHeaderReuseIdentifier,
            [] { return new ui::CollectionReusableView(kHeaderReuseIdentifier); });
        _collectionView->registerSupplementaryView(kFooterKind,
            ZQPRechargeStudyCoinCollectionFooterView::kReuseIdentifier,
            [] { return new ZQPRechargeStudyCoinCollectionFooterView(); });
        _collectionView->setDataSource(this);
        _collectionView->setDelegate(this);
    }
    return _collectionView;
}

void ZQPRechargeStudyCoinViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    UIViewControllerzqp::zqp_setBack(this);
    setTitle(kTitle);
    view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    ui::View *root = view();
    root->addSubview(collectionView());
    collectionView()->makeConstraints(
        [root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
    refreshAction();
}

void ZQPRechargeStudyCoinViewController::viewWillAppear(bool animated)
{
    ZQPBaseViewController::viewWillAppear(animated);
    ui::NavigationController *navi = navigationController();
    // The previous screen may have hidden the bar, and this one needs it for its title and back
    // button.
    if (navi != nullptr && navi->isNavigationBarHidden())
        navi->setNavigationBarHidden(false, true);
}

void ZQPRechargeStudyCoinViewController::refreshAction()
{
    ProgressHUDzqp::zqp_showLoading(kLoadingText, view());
    removeErrorView();
    // The reply can come after the screen is gone; the guarded pointer then reads null and the
    // reply is dropped.
    QPointer<ZQPRechargeStudyCoinViewController> self(this);
    ZQPStudyCoinWrapper::getRechargeProductList(
        [self](const ZQPStudyCoinWrapper::ProductList &products, const QString &info,
            const std::optional<ZQPError> &error) {
            if (!self)
                return;
            // The notice has to be stored before the reload, because the footer's height is
            // measured from it. A failed load leaves it empty.
            self->_explain = error ? QString() : info;
            ProgressHUDzqp::zqp_closeLoadingView(self->view());
            if (error) {
                self->addErrorViewWithError(*error);
                return;
            }
            self->_items = products;
            self->handleUpdateView();
            self->reloadGrid();
        },
        _orderId, this);
}

void ZQPRechargeStudyCoinViewController::handleUpdateView()
{
    // Without a marked package the middle one is chosen: six items give index 3, the fourth tile,
    // and a single item gives 0. An empty list also gives 0, which the range checks elsewhere
    // reject.
    int index = int(_items.size()) / 2;
    for (int i = 0; i < int(_items.size()); ++i) {
        // The loop does not stop at a match, so the last package with hover set wins.
        if (_items.at(size_t(i)) && _items.at(size_t(i))->hover)
            index = i;
    }
    _currentSelectIndex = index;
    reloadGrid();
}

void ZQPRechargeStudyCoinViewController::reloadGrid()
{
    ui::CollectionView *grid = collectionView();
    grid->reloadData();
    // The grid keeps the selection its tiles show, and a reload forgets it.
    if (_currentSelectIndex >= 0 && _currentSelectIndex < int(_items.size()))
        grid->selectItemAtIndexPath(ui::IndexPath::forItem(_currentSelectIndex, 0), false,
            ui::CollectionView::ScrollPosition::None);
}

int ZQPRechargeStudyCoinViewController::numberOfSectionsInCollectionView(ui::CollectionView *)
{
    // With no packages there is no section either, so neither header nor footer is shown.
    return _items.empty() ? 0 : 1;
}

int ZQPRechargeStudyCoinViewController::numberOfItemsInSection(ui::CollectionView *, int)
{
    return int(_items.size());
}

ui::CollectionViewCell *ZQPRechargeStudyCoinViewController::cellForItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &ip)
{
    auto *cell
        = static_cast<ZQPRechargeStudyCoinCollectionViewCell *>(collectionView->dequeueReusableCell(
            ZQPRechargeStudyCoinCollectionViewCell::kReuseIdentifier, ip));
    const ZQPStudyCoinProductModel &product = *_items.at(size_t(ip.item()));
    cell->setAttributePrice(product.payMoney, product.coinMoney);
    // A reused tile may still carry another package's look, so the selection is set for chosen and
    // unchosen tiles alike.
    cell->setSelected(ip.item() == _currentSelectIndex);
    return cell;
}

ui::CollectionReusableView *ZQPRechargeStudyCoinViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView *collectionView, const QString &kind, const ui::IndexPath &ip)
{
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    if (kind == kHeaderKind) {
        ui::CollectionReusableView *header
            = collectionView->dequeueReusableSupplementaryView(kind, kHeaderReuseIdentifier, ip);
        // The tag finds the label in a reused header, so it is created once per header and not
        // stacked on each reload.
        auto *label = qobject_cast<ui::Label *>(header->viewWithTag(kHeaderLabelTag));
        if (label == nullptr) {
            label = new ui::Label(ui::Rect(), header);
            label->setTag(kHeaderLabelTag);
            label->setText(kHeaderText);
            label->setFont(ui::Font::system(13));
            label->setTextColor(ZQPUIApperance::shareInstance()->heavyTextColor());
            label->setBackgroundColor(ui::Color::clear());
        }
        // Set outside the creation branch so that a reused header follows a changed grid width.
        label->setFrame(ui::Rect(margin, 20, collectionView->bounds().width() - 2 * margin, 14));
        return header;
    }
    auto *footer = static_cast<ZQPRechargeStudyCoinCollectionFooterView *>(
        collectionView->dequeueReusableSupplementaryView(
            kind, ZQPRechargeStudyCoinCollectionFooterView::kReuseIdentifier, ip));
    // Must be stored before showChosenTotal() below, which writes to this pointer.
    _footerView = footer;
    footer->setExplain(_explain);
    if (!footer->property("zqpPurchaseWired").toBool()) {
        // A reused footer keeps its one action.
        footer->setProperty("zqpPurchaseWired", true);
        // The action is held by the footer's button, so it keeps only a guarded pointer to the
        // screen.
        QPointer<ZQPRechargeStudyCoinViewController> self(this);
        footer->purchaseBtn()->addTarget(
            this,
            [self](ui::Control *) {
                if (self)
                    self->purchaseBtnPressed();
            },
            ui::Control::kTouchUpInside);
    }
    // A footer made after the choice has missed the earlier updates, so it gets the current total
    // at once.
    showChosenTotal();
    return footer;
}

ui::Size ZQPRechargeStudyCoinViewController::sizeForItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &)
{
    // The 50 points are two side insets of 15 and two gaps of 10 between three tiles. A grid 375
    // wide gives tiles of about 108.3.
    return ui::Size((collectionView->bounds().width() - 50) / 3, 65);
}

ui::Size ZQPRechargeStudyCoinViewController::referenceSizeForHeaderInSection(
    ui::CollectionView *collectionView, int)
{
    // Room for the label placed in viewForSupplementaryElementOfKind(): 20 points above it and 14
    // for the text.
    return ui::Size(collectionView->bounds().width(), 34);
}

ui::Size ZQPRechargeStudyCoinViewController::referenceSizeForFooterInSection(
    ui::CollectionView *collectionView, int)
{
    return ui::Size(collectionView->bounds().width(),
        ZQPRechargeStudyCoinCollectionFooterView::footerViewHeightWithDescription(_explain));
}

void ZQPRechargeStudyCoinViewController::showChosenTotal()
{
    // Both callers may come too early: a tile can be chosen before a footer exists, and the index
    // may lie outside the list.
    if (_footerView == nullptr || _currentSelectIndex < 0
        || _currentSelectIndex >= int(_items.size()))
        return;
    const ZQPStudyCoinProductModel &product = *_items.at(size_t(_currentSelectIndex));
    _footerView->setPayMoney(product.payMoney, product.coinMoney);
}

void ZQPRechargeStudyCoinViewController::didSelectItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &ip)
{
    // The old tile is switched off before the new one is switched on, so tapping the chosen tile
    // again leaves it selected. The grid may have no cell for either index, hence the tests; such
    // a tile gets its look when it is next dequeued.
    if (ui::CollectionViewCell *old
        = collectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(_currentSelectIndex, 0)))
        old->setSelected(false);
    _currentSelectIndex = ip.item();
    if (ui::CollectionViewCell *cell = collectionView->cellForItemAtIndexPath(ip))
        cell->setSelected(true);
    showChosenTotal();
}

void ZQPRechargeStudyCoinViewController::purchaseBtnPressed()
{
    // Stops a new confirmation while a purchase runs. The flag is set only in buy(), so it does
    // not prevent a second alert before the first is answered.
    if (_purchasing)
        return;
    QPointer<ZQPRechargeStudyCoinViewController> self(this);
    ZQPViewControllerManager::showAlertWithTitle(kConfirmTitle, kConfirmMessage,
        QStringLiteral("取消"), QStringLiteral("确定"), [self](bool confirmed) {
            if (self && confirmed)
                self->buy();
        });
}

void ZQPRechargeStudyCoinViewController::buy()
{
    // Two confirmations (the button tapped twice before either alert closed) buy once.
    if (_purchasing || _currentSelectIndex < 0 || _currentSelectIndex >= int(_items.size()))
        return;
    // Set before the payment starts and cleared in its completion on success and failure alike, so
    // the user can try again after an error.
    _purchasing = true;
    const ZQPStudyCoinProductModel &product = *_items.at(size_t(_currentSelectIndex));
    ProgressHUDzqp::zqp_showLoading(kBuyingText, rechargeKeyWindow());
    const std::shared_ptr<ZQPAppleProductModel> apple = ZQPAppleProductModel::productWithId(
        product.appleProductId, kStudyCoinProductType, QString());
    QPointer<ZQPRechargeStudyCoinViewController> self(this);
    ZQPApplePayManager::sharedInstance()->payForApplePurchaseWithProduct(
        *apple, [self](const std::optional<ZQPError> &error) {
            // The loading notice sits on the window and not on this screen, so it is closed before
            // the self check; otherwise it would stay up when the screen has gone.
            ProgressHUDzqp::zqp_closeLoadingView(rechargeKeyWindow());
            if (!self)
                return;
            self->_purchasing = false;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            // The opener is told from the notice's completion, and self is tested again because
            // the screen may go away in the meantime.
            ProgressHUDzqp::zqp_showSuccessThenHide(kBoughtText, self->view(), [self] {
                if (self && self->_callback)
                    self->_callback(1, std::nullopt, QString());
            });
        });
}

void ZQPRechargeStudyCoinViewController::zqp_onBack()
{
    if (_callback) {
        // The opener removes this screen.
        const Callback callback = _callback;
        callback(0, std::nullopt, QString());
        return;
    }
    // Without a callback nobody else would close the screen, so the base class handles going back.
    ZQPBaseViewController::zqp_onBack();
}
