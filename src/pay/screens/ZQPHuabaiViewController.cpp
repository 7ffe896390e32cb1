/*
 * Runs the instalment screen: it asks the view model for the offer, fills the grid and the texts
 * from the answer and keeps the marked plan. The mark lives in _lastPath and in the view model's
 * periods and totalMoney, which markPlan sets together, while cells are made or on a tap. Paying
 * asks for the offer once more and reports the marked plan if instalments are still allowed. A
 * failure swaps the content for the error view, and the last error also decides how far the back
 * button goes.
 */
#include "pay/screens/ZQPHuabaiViewController.h"

#include "api/Amount.h"
#include "pay/core/ZQPHuabaiModel.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPHuabaiCollectionViewCell.h"
#include "pay/screens/ZQPHuabaiView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"

#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

// Plans the grid shows without scrolling: two rows of two.
constexpr int kPlansWithoutScrolling = 4;

}  // namespace

ZQPHuabaiViewController::ZQPHuabaiViewController(
    const QString &orderId, qint64 periods, Callback callback)
    : _orderId(orderId), _selectedPeriods(periods), _callback(std::move(callback))
{
    // The view model makes the requests, so it needs the order number before loadOffer runs.
    _viewModel.orderId = orderId;
}

ZQPHuabaiView *ZQPHuabaiViewController::huabaiView() const
{
    return _huabaiView;
}

void ZQPHuabaiViewController::setTitle(const QString &title)
{
    ZQPBaseViewController::setTitle(title);
    // The cast gives null when the title view is missing or is not a label; the base class's title
    // is then all that changes.
    if (auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView())) {
        ui::TextAttributes attributes;
        attributes.font = ZQPUIApperance::shareInstance()->bigFont();
        attributes.color = ui::Color::black();
        label->setAttributedText(ui::AttributedString(title, attributes));
        label->sizeToFit();
    }
}

void ZQPHuabaiViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    UIViewControllerzqp::zqp_setBack(this);
    setTitle(kTitle);

    _huabaiView = ZQPHuabaiView::huabaiView();
    ui::View *root = view();
    root->addSubview(_huabaiView);
    _huabaiView->makeConstraints([root](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(root).offset(17);
        m.left().right().bottom().equalTo(root);
    });

    const double width = ui::Screen::size().width();
    ui::CollectionViewFlowLayout layout;
    // The 90 is the two side insets of 30 plus the 30 between the cells, so two cells fill a row:
    // a screen 375 wide gives cells of 142.5. Two rows take 71 + 18 + 71 = 160, within the grid's
    // height of 180.
    layout.itemSize = ui::Size((width - 90) / 2, 71);
    layout.minimumInteritemSpacing = 30;
    layout.minimumLineSpacing = 18;
    layout.sectionInset = ui::EdgeInsets{0, 30, 0, 30};
    _collectionView = new ui::CollectionView(
        ui::Rect(0, ZQPHuabaiView::kGridTop, width, kGridHeight), layout, _huabaiView->fqView());
    _collectionView->setBackgroundColor(ui::Color::whiteColor());
    _collectionView->setScrollEnabled(false);
    // cellForItemAtIndexPath casts without a check and relies on this factory, so the identifier
    // and the cell type must change together there and here.
    _collectionView->registerCell(ZQPHuabaiCollectionViewCell::kReuseIdentifier,
        [] { return new ZQPHuabaiCollectionViewCell(); });
    _collectionView->setDataSource(this);
    _collectionView->setDelegate(this);

    QPointer<ZQPHuabaiViewController> self(this);
    _huabaiView->fqPayBlock = [self] {
        if (self)
            self->fqPayRequest();
    };
    _huabaiView->otherPayBlock = [self] {
        if (self)
            self->otherPayRequest();
    };
    // This comes last because the request's overlay and its answer use the view and the grid made
    // above.
    loadOffer();
}

void ZQPHuabaiViewController::viewWillAppear(bool animated)
{
    ZQPBaseViewController::viewWillAppear(animated);
    ui::NavigationController *navi = navigationController();
    if (navi != nullptr && navi->isNavigationBarHidden())
        navi->setNavigationBarHidden(false, true);
}

void ZQPHuabaiViewController::loadOffer()
{
    // The overlay lies on the content view, so that view must be in place before a load starts.
    ProgressHUDzqp::zqp_showLoading(kLoadingText, _huabaiView->contenView());
    removeErrorView();
    // The answer may come after the screen is gone; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<ZQPHuabaiViewController> self(this);
    _viewModel.networkFQOrderInfoResult(
        [self](const std::shared_ptr<ZQPHuabaiModel> &model, const std::optional<ZQPError> &error) {
            if (self)
                self->offerArrived(model, error);
        },
        this);
}

void ZQPHuabaiViewController::refreshAction()
{
    // A reload before the view is loaded has nothing to fill.
    if (!isViewLoaded() || _huabaiView == nullptr)
        return;
    // The content that a failed request took off comes back under the loading overlay.
    if (_huabaiView->contenView()->superview() == nullptr)
        _huabaiView->addSubview(_huabaiView->contenView());
    loadOffer();
}

void ZQPHuabaiViewController::offerArrived(
    const std::shared_ptr<ZQPHuabaiModel> &answer, const std::optional<ZQPError> &error)
{
    // The pointer is taken first because showError removes the content from its parent, and the
    // overlay on it still has to be closed at the end.
    ui::View *content = _huabaiView->contenView();
    // An answer without an error clears the stored one, so an earlier failure no longer affects
    // zqp_onBack.
    _error = error;
    if (error) {
        showError(*error);
    } else {
        // An answer without data is an offer without plans or instalments.
        const std::shared_ptr<ZQPHuabaiModel> model
            = answer ? answer : std::make_shared<ZQPHuabaiModel>();
        _huabaiModel = model;
        _detailList = model->detailList;
        // The old path belongs to the old list. Clearing it before the reload lets
        // cellForItemAtIndexPath mark the plan chosen in the new offer.
        _lastPath.reset();
        _huabaiView->otherPayButton()->setHidden(true);
        _huabaiView->fqButton()->setHidden(false);
        const auto plans = int(_detailList.size());
        ui::Rect grid = _collectionView->frame();
        // One or two plans fill a single row, so the grid takes 90 and the panel 188. The grid
        // starts at 64 and ends at 154, inside the panel.
        if (plans == 1 || plans == 2) {
            grid.setHeight(kOneRowGridHeight);
            _huabaiView->setFqViewHeight(kOneRowFqViewHeight);
        }
        _collectionView->setFrame(grid);
        // Past two rows the grid keeps its size and scrolls, so every plan can be chosen.
        _collectionView->setScrollEnabled(plans > kPlansWithoutScrolling);
        _collectionView->reloadData();
        _huabaiView->resetValueWithHuabaiModel(*model);
        // This must follow resetValueWithHuabaiModel, since it replaces the amount text written
        // there with the order's own amount.
        if (!model->canFq)
            showOtherPayWaytWithModel(*model);
        removeErrorView();
    }
    ProgressHUDzqp::zqp_closeLoadingView(content);
}

void ZQPHuabaiViewController::showError(const ZQPError &error)
{
    // The content is only detached here, and refreshAction adds the same view again.
    _huabaiView->contenView()->removeFromSuperview();
    addErrorViewWithError(error);
}

int ZQPHuabaiViewController::numberOfItemsInSection(ui::CollectionView *, int)
{
    return int(_detailList.size());
}

ui::CollectionViewCell *ZQPHuabaiViewController::cellForItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQPHuabaiCollectionViewCell *>(
        collectionView->dequeueReusableCell(ZQPHuabaiCollectionViewCell::kReuseIdentifier, ip));
    const std::shared_ptr<ZQPHuabaiDetailModel> &plan = _detailList.at(size_t(ip.item()));
    // The plain look is set first, because a reused cell may still carry the orange of another
    // plan; the mark is put on after it.
    cell->resetValueWithModel(*plan);
    // The server's chosen plan is marked until the user marks another; a cell shown again
    // (the grid scrolls past two rows) keeps the user's mark.
    if (!_lastPath && _huabaiModel && plan->periods == _huabaiModel->choosedPeriods)
        markPlan(*plan, ip);
    if (_lastPath == ip)
        cell->setTextOrangeColor();
    return cell;
}

void ZQPHuabaiViewController::markPlan(const ZQPHuabaiDetailModel &plan, const ui::IndexPath &ip)
{
    // The path drives the look and the view model's values are what gets reported, so they are set
    // together. The amount is kept as display text, which fqPayRequest compares with the
    // unreadable text.
    _lastPath = ip;
    _viewModel.periods = plan.periods;
    _viewModel.totalMoney = Amount::display(plan.totalMoney);
}

void ZQPHuabaiViewController::didSelectItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &ip)
{
    // A tap on the marked plan changes nothing, and an index outside the list is ignored before it
    // is used.
    if (_lastPath == ip || ip.item() < 0 || ip.item() >= int(_detailList.size()))
        return;
    if (_lastPath) {
        // The old cell may have scrolled out of sight; the cast then gives null and there is
        // nothing to repaint. When it is shown again it is drawn plain, as _lastPath has moved on.
        if (auto *old = dynamic_cast<ZQPHuabaiCollectionViewCell *>(
                collectionView->cellForItemAtIndexPath(*_lastPath)))
            old->setTextNormalColor();
    }
    if (auto *cell
        = dynamic_cast<ZQPHuabaiCollectionViewCell *>(collectionView->cellForItemAtIndexPath(ip)))
        cell->setTextOrangeColor();
    const ZQPHuabaiDetailModel &plan = *_detailList.at(size_t(ip.item()));
    markPlan(plan, ip);
    _viewModel.needAllMoney = Amount::display(plan.needAllMoney);
    _huabaiView->setAmountText(Amount::display(plan.totalMoney));
    _huabaiView->setTotalText(Amount::display(plan.needAllMoney), plan.needAllRete);
}

void ZQPHuabaiViewController::fqPayRequest()
{
    if (_fqRequesting)
        return;
    // A plan whose total could not be read is never paid with a made-up amount.
    if (_viewModel.periods != 0 && _viewModel.totalMoney == Amount::kUnreadableText) {
        ProgressHUDzqp::zqp_showErrorThenHide(Amount::kUnreadableMessage, view(), nullptr);
        return;
    }
    // Set before the request, so a tap during the wait returns at the top. The answer clears it
    // first of all, whether it is an error, a refusal or a success, and the button works again.
    _fqRequesting = true;
    QPointer<ZQPHuabaiViewController> self(this);
    _viewModel.networkFQOrderInfoResult(
        [self](const std::shared_ptr<ZQPHuabaiModel> &model, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            self->_fqRequesting = false;
            self->_error = error;
            if (error) {
                self->showError(*error);
                return;
            }
            // The offer may have changed since it was shown, so this fresh answer decides whether
            // the plan is reported. An answer without a model counts as a refusal.
            if (model && model->canFq) {
                // The caller closes this screen; a copy, as the block may do so at once.
                const Callback callback = self->_callback;
                if (callback)
                    callback(true, self->_viewModel.periods, self->_viewModel.totalMoney);
                return;
            }
            self->showOtherPayWaytWithModel(model ? *model : ZQPHuabaiModel());
        },
        this);
}

void ZQPHuabaiViewController::showOtherPayWaytWithModel(const ZQPHuabaiModel &model)
{
    _huabaiView->fqButton()->setHidden(true);
    _huabaiView->totalMoneyLabel()->setHidden(true);
    _huabaiView->fqWayLabel()->setHidden(true);
    _collectionView->setHidden(true);
    _huabaiView->otherPayButton()->setHidden(false);
    // The panel shrinks to 68 because the grid, the heading and the total are hidden and just the
    // explanation remains in it.
    _huabaiView->setFqViewHeight(kNoFqViewHeight);
    _huabaiView->setAmountText(Amount::display(model.orderMoney));
    _huabaiView->showNoFQMessage(model.noFQMessage);
}

void ZQPHuabaiViewController::otherPayRequest()
{
    // The callback is not called here: the checkout below simply shows again.
    if (ui::NavigationController *navi = navigationController())
        navi->popViewController(true);
}

void ZQPHuabaiViewController::zqp_onBack()
{
    ui::NavigationController *navi = navigationController();
    if (navi == nullptr)
        return;
    const QList<ui::ViewController *> stack = navi->viewControllers();
    const qsizetype index = stack.indexOf(this);
    const bool pastCheckout = _selectedPeriods != 0 || _error.has_value();
    // Leaving the checkout needs two screens below this one. In a stack of home, checkout and this
    // screen the index is 2, so the callback comes from entry 1 and the pop goes to entry 0. A
    // lower index, or -1 when this screen is not in the stack, pops one screen.
    if (!pastCheckout || index < 2) {
        navi->popViewController(true);
        return;
    }
    // The checkout is left too: its caller hears the flow end, as from the checkout's own back.
    ZQPViewControllerBackProtocol::BackCallback callback;
    if (auto *adopter = dynamic_cast<ZQPViewControllerBackProtocol *>(stack.at(index - 1)))
        callback = adopter->zqp_backCallback();
    // The error and the callback are copied before the pop, which may destroy this screen and the
    // checkout that hold them.
    const std::optional<ZQPError> error = _error;
    navi->popToViewController(stack.at(index - 2), true);
    if (callback)
        callback(ZQPViewControllerBackProtocol::kBackTypeUserLeft, QString(), error);
}
