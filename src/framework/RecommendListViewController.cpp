/*
 * Runs a list of recommended rows that can be removed, moved and added to, within a limit. armRow
 * gives each row's buttons the row and its index; taps come back through delAction or the base
 * class's move actions, and a confirmed removal ends in finishLoading, which picks between the add
 * button and the invitation. Requests, texts and limit come from the Setup passed at construction,
 * and its callbacks are tested before use. Request callbacks hold the screen or the window weakly,
 * since either can be gone when the answer arrives.
 */
#include "framework/RecommendListViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/TableRowEdits.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQObjectButton.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// For a move button with nowhere to go: up on the first row, down on the last.
const ui::Color kRecommendListLightTitle = ui::Color::rgb(204, 204, 204);
const ui::Color kRecommendListDarkTitle = ui::Color::rgb(61, 61, 61);

// Ids come as numbers or as texts.
QString recommendListText(const sys::Value &row, const QString &key)
{
    return row[key].toString(QString(""));
}

}  // namespace

RecommendListViewController::RecommendListViewController(Setup setup, QObject *parent)
    : ReorderableListViewController(parent), _setup(std::move(setup))
{
    // The base class's moveRow reads this flag on each move to choose between sending at once and
    // waiting for "完成", so it is set before a row can be moved.
    setSavesEachMove(_setup.savesEachMove);
}

void RecommendListViewController::viewDidLoad()
{
    ReorderableListViewController::viewDidLoad();
    setBackArrow();
    // Each move is saved as it is made: "完成" has nothing left to send.
    if (savesEachMove())
        setUnEnbaleRightString(kDoneTitle);
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    auto *button = new ui::Button(ui::Button::Type::Custom, view());
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(_setup.addTitle);
    button->setTitleColor(ui::Color::rgb(252, 126, 35));
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setImage(ui::Image::named(kAddImage));
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    UIViewBorders::addTopBorderWithHeight(button, 0.5, ui::Color::rgb(221, 221, 221));
    button->addTarget(
        this, [this](ui::Control *) { addRecommendation(); }, ui::Control::kTouchUpInside);
    _recommendButton = button;
    // The button was made without a frame; laying out here places it now instead of at the next
    // layout pass.
    viewDidLayoutSubviews();
}

void RecommendListViewController::viewDidLayoutSubviews()
{
    ReorderableListViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // Either view may be missing: the button until viewDidLoad has made it, the invitation while
    // there are rows. In a view 600 high the button starts at 555.
    if (_recommendButton)
        _recommendButton->setFrame(
            ui::Rect(0, bounds.height() - kAddButtonHeight, bounds.width(), kAddButtonHeight));
    if (_noDataView)
        _noDataView->setFrame(bounds);
}

sys::Value RecommendListViewController::rowAt(const ui::IndexPath &ip)
{
    const sys::ArrayPtr list = listData()->list();
    // The status is tested first, so the list is asked for its count only once it is known to hold
    // items.
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return sys::Value();
    return list->at(ip.row);
}

void RecommendListViewController::finishLoading()
{
    const qint64 count
        = listData()->status() == ZQListData::kStatusHasItems ? listData()->list()->count() : 0;
    if (count > 0) {
        // deleteLater leaves the view alive until the event loop runs, in case one of its own
        // handlers is still on the stack. The pointer is cleared by hand because the QPointer
        // would stay set until then, and the check further down would take the old invitation for
        // a present one.
        if (_noDataView) {
            _noDataView->removeFromSuperview();
            _noDataView->deleteLater();
            _noDataView = nullptr;
        }
        // Without a maxCount callback the limit is 0, which any count here reaches, so the add
        // button is hidden. With a limit of 5, four rows show it and five hide it.
        hideRecommendButton(count >= (_setup.maxCount ? _setup.maxCount() : 0));
        return;
    }
    // A failed load keeps its error row: only a list known to be empty gets the invitation.
    if (_noDataView || !isViewLoaded() || listData()->status() != ZQListData::kStatusEmpty)
        return;
    auto *empty = new NoDataView(view()->bounds());
    empty->textLbl()->setText(_setup.emptyText);
    ui::Button *bottom = empty->bottomButton();
    if (!_setup.emptyButtonImage.isEmpty())
        bottom->setImage(ui::Image::named(_setup.emptyButtonImage));
    bottom->setTitle(_setup.emptyButtonTitle);
    bottom->addTarget(
        this, [this](ui::Control *) { addRecommendation(); }, ui::Control::kTouchUpInside);
    view()->addSubview(empty);
    _noDataView = empty;
}

void RecommendListViewController::hideRecommendButton(bool hide)
{
    if (!_recommendButton || !tableView())
        return;
    _recommendButton->setHidden(hide);
    // Only the bottom is this screen's: the pull-down control adds to the top while it
    // refreshes and takes that back when it ends.
    ui::EdgeInsets inset = tableView()->contentInset();
    // The inset lets the last row scroll clear of the button: 45 plus 10 gives 55. The height is
    // read from the button's frame, so the button must have been laid out before.
    inset.bottom = hide ? 0 : _recommendButton->height() + 10;
    tableView()->setContentInset(inset);
}

double RecommendListViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

// The tag and the object serve different actions: a move trusts the tag as the row's present
// index, while a removal reads the row itself and later looks it up by id. A stale tag would
// therefore move the wrong row, so rows need arming again when their index changes.
void RecommendListViewController::armRow(
    const ui::IndexPath &ip, ZQObjectButton *remove, ZQObjectButton *up, ZQObjectButton *down)
{
    const sys::Value item = rowAt(ip);
    if (item.isNil() || !remove || !up || !down)
        return;
    const bool first = ip.row == 0;
    // rowAt found a row, so the count is at least 1. Of three rows, index 0 is the first and index
    // 2 the last; a lone row is both, and both its titles turn light.
    const bool last = ip.row == listData()->list()->count() - 1;
    up->setTitleColor(first ? kRecommendListLightTitle : kRecommendListDarkTitle);
    down->setTitleColor(last ? kRecommendListLightTitle : kRecommendListDarkTitle);
    TableRowEdits::showMoveButtons(up, down, first, last);
    // Buttons and actions are paired by position, so the two arrays must keep the same order.
    ZQObjectButton *buttons[3] = {remove, up, down};
    const ZQObjectButton::TapAction actions[3] = {
        [this](ZQObjectButton *sender) { delAction(sender); },
        [this](ZQObjectButton *sender) { moveUpAction(sender); },
        [this](ZQObjectButton *sender) { moveDownAction(sender); },
    };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setObject(item);
        buttons[i]->setTag(ip.row);
        buttons[i]->setTapAction(this, actions[i]);
    }
}

// Rows sharing a value under the key are collected together: values 3, 7, 3 give two entries, the
// one for 3 holding two rows.
sys::DictionaryPtr RecommendListViewController::recommendedRows(const QString &key)
{
    const sys::ArrayPtr list = listData()->list();
    if (listData()->status() != ZQListData::kStatusHasItems || list->count() == 0)
        return nullptr;
    const sys::DictionaryPtr rows = sys::Dictionary::create(true);
    // Wraps the same dictionary for addObject, so what is added through it is found in the one
    // returned.
    const sys::Value rowsValue(rows);
    for (qint64 i = 0; i < list->count(); ++i) {
        const sys::Value row = list->at(i);
        NSDictionaryJsonObject::addObject(rowsValue, row, recommendListText(row, key));
    }
    return rows;
}

// The row stays in the list until the request succeeds; a failure leaves the list untouched and
// shows the reason. The value sent and the id used to find the row may come from different keys.
void RecommendListViewController::delAction(ZQObjectButton *sender)
{
    const sys::Value row = ZQObjectButton::valueObject(sender);
    if (row.isNil() || !_setup.removal)
        return;
    const QString id = recommendListText(row, kIdKey);
    // Decided once and captured, so both answers hide the spinner exactly when one was shown.
    const bool spinner = !_setup.removingText.isEmpty();
    if (spinner)
        UIViewControllerHUD::showHudInView(this, view(), _setup.removingText);
    // The screen may close while the request runs; the callbacks then find null and return before
    // touching it.
    QPointer<RecommendListViewController> screen(this);
    _setup.removal(
        recommendListText(row, _setup.removalKey),
        [screen, id, spinner](const HTTPRequestPtr &, const sys::Value &) {
            if (!screen)
                return;
            if (spinner)
                UIViewControllerHUD::hideHud(screen);
            // The row that goes is the one of the removed id, wherever moves have put it.
            const bool removed = TableRowEdits::removeRow(
                screen->tableView(), screen->editableRows(),
                [&id](const sys::Value &row) { return recommendListText(row, kIdKey) == id; },
                [&screen] { screen->listData()->setStatus(ZQListData::kStatusEmpty); });
            // A removal changes the count, so finishLoading has to run again: it can bring the add
            // button back below the limit, or show the invitation once the status is empty.
            if (removed)
                screen->finishLoading();
        },
        [screen, spinner](const HTTPRequestPtr &, const sys::Error &error) {
            if (!screen)
                return;
            if (spinner)
                UIViewControllerHUD::hideHud(screen);
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), screen->view());
        },
        this);
}

// Called for "完成" and, when each move is saved, by the base class after each swap. With no rows or
// no order request nothing is sent, yet in "完成" mode the screen still closes.
void RecommendListViewController::finishAction()
{
    const sys::ArrayPtr list = listData()->list();
    if (listData()->status() == ZQListData::kStatusHasItems && list->count() > 0 && _setup.order) {
        // Rows with ids 4, 9 and 2 go out as "4,9,2".
        QStringList ids;
        for (qint64 i = 0; i < list->count(); ++i)
            ids << recommendListText(list->at(i), kIdKey);
        if (savesEachMove()) {
            QPointer<RecommendListViewController> screen(this);
            // A failed order keeps the rows as moved.
            _setup.order(
                ids.join(QLatin1Char(',')),
                [screen](const HTTPRequestPtr &, const sys::Value &) {
                    if (screen)
                        UIViewControllerHUD::showHint(screen, kSortedText, kHintYOffset);
                },
                [screen](const HTTPRequestPtr &, const sys::Error &error) {
                    if (screen)
                        ProgressHUDSimple::showErrorThenHide(
                            NSErrorAPIResponse::reason(error), screen->view());
                },
                this);
            return;
        }
        // The screen closes at once, so the answer is shown on the window, which outlives it:
        // a failed order must not go unseen.
        ui::ApplicationDelegate *delegate = ui::Application::shared().delegate();
        // Without a delegate or a window the application object becomes the context, so the
        // request is never tied to this screen, which is about to be popped.
        QPointer<ui::Window> window = delegate ? delegate->window() : nullptr;
        QObject *context = window ? static_cast<QObject *>(window.data())
                                  : static_cast<QObject *>(&ui::Application::shared());
        _setup.order(
            ids.join(QLatin1Char(',')),
            [](const HTTPRequestPtr &, const sys::Value &) {
                UIViewControllerHUD::showHint(nullptr, kSortedText, kHintYOffset);
            },
            [window](const HTTPRequestPtr &, const sys::Error &error) {
                if (window)
                    ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), window);
            },
            context);
    }
    // When each move is saved, this point is reached only if there was nothing to send; the screen
    // stays open.
    if (savesEachMove())
        return;
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
