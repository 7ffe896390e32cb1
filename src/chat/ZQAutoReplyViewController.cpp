/*
 * Runs the settings page for automatic replies: it fetches the switch state and the texts, shows
 * them in a list and sends each change to the IM facade. Requests follow one pattern: get the
 * facade or stop, show the spinner, and touch the local list in the success callback. The
 * controller and the list view share one array of items, so after an in-place change load() is
 * enough. _currentCell remembers the row last tapped or swiped, and the edit and delete requests
 * take their item from it.
 */
#include "chat/ZQAutoReplyViewController.h"

#include "api/Common.h"
#include "api/NSStringutils.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/CusAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "im/core/ZQIMManagerAutoResponseInterface.h"

#include <algorithm>

ZQAutoReplyViewController::ZQAutoReplyViewController(QObject *parent)
    : ZQReplySettingsViewController(parent)
{ }

ZQAutoReplyViewController::~ZQAutoReplyViewController() = default;

void ZQAutoReplyViewController::viewDidLoad()
{
    ZQReplySettingsViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // Zero means that no text has been chosen on this page yet, which lets the server's marks
    // stand in fastReplyViewWith().
    _currentSelectContentID = 0;
    _autoReplyArray = sys::Array::create();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    _meData = new ZQPerson(account ? account->personId() : 0, this);
    _vipLevel = _meData->vipLevel();
    // Level 2 and above may keep 5 texts, level 1 and below 2. The level is read once here, so the
    // cap stays the same while the page lives.
    _maxCount = _vipLevel > 1 ? 5 : 2;

    const double width = view()->bounds().width();
    _headerView = new ui::View(ui::Rect(0, 0, width, 101), view());
    _headerView->setBackgroundColor(view()->backgroundColor());
    auto *row = new ui::View(ui::Rect(0, 10, width, 44), _headerView);
    row->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(ui::Rect(15, (44 - 18) / 2.0, 120, 18), row);
    title->setText(kSwitchTitle);
    title->setFont(ui::Font::system(15));
    title->setTextColor(UIColorQMConstant::zq_gray_600());
    _receiveMsgSwitch = new ui::Switch(ui::Rect(width - 15 - 50, (44 - 30) / 2.0, 50, 30), row);
    _receiveMsgSwitch->setObjectName(QStringLiteral("receiveMsgSwitch"));
    _receiveMsgSwitch->setOnTintColor(UIColorQMConstant::zq_orange());
    _receiveMsgSwitch->addTarget(
        this,
        [this](
            ui::Control *control) { autoRepiyMsgSwitchAction(static_cast<ui::Switch *>(control)); },
        ui::Control::kValueChanged);
    _noticeLabel = new ui::Label(ui::Rect(15, 64, width - 30, 33), _headerView);
    _noticeLabel->setFont(ui::Font::system(13));
    _noticeLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _noticeLabel->setNumberOfLines(0);
    _noticeLabel->setText(kOffNotice);

    const double top = _headerView->frame().bottom() + 5;
    _autoReplyView = new ZQFastReplyView(
        ui::Rect(0, top, width, std::max(0.0, view()->bounds().height() - top)), true, view());
    // The list stays hidden until updateSetting() finds the switch on, after the server's answer
    // or a tap on the switch.
    _autoReplyView->setHidden(true);
    // The delegate is in place before the array is handed over, because this controller supplies
    // the cells and the row heights.
    _autoReplyView->setDelegate(this);
    buildReplyControls(kPlaceholder);
    _autoReplyView->tableView()->setTableFooterView(tableBottomView());
    _autoReplyView->setInfoArray(_autoReplyArray);
}

void ZQAutoReplyViewController::viewWillAppear(bool animated)
{
    ZQReplySettingsViewController::viewWillAppear(animated);
    // Every time: the switch or the texts may have changed elsewhere.
    requstServer();
}

std::shared_ptr<AutoResponseItem> ZQAutoReplyViewController::itemAt(qsizetype index) const
{
    // There is no range check here; callers pass a row or loop index that lies inside the array.
    return _autoReplyArray->at(index).objectAs<AutoResponseItem>();
}

ZQIMManagerAutoResponseInterface *ZQAutoReplyViewController::facade()
{
    ZQIMManagerAutoResponseInterface *im = ZQIMManagerAutoResponseInterface::shareInstance();
    if (!im)
        showErrorText(kNoServiceText);
    return im;
}

void ZQAutoReplyViewController::requstServer()
{
    ZQIMManagerAutoResponseInterface *im = facade();
    if (!im)
        return;
    showSpinner();
    im->getAllAutoResponseWithSuccess(
        [this](const std::shared_ptr<AutoResponseList> &list) {
            hideSpinner();
            _result = list;
            // The switch is set before updateSetting(), which derives the notice, the visibility
            // and the frames from it. A missing list or setting counts as off.
            _receiveMsgSwitch->setOn(list && list->setting && list->setting->enable);
            updateSetting();
            // A new array replaces the old one instead of being filled in place, so the list view
            // must be given it again below.
            _autoReplyArray = sys::Array::create();
            if (list) {
                for (const auto &item : list->list) {
                    // Null entries are dropped, so row numbers count the kept items and not the
                    // server's positions.
                    if (item)
                        _autoReplyArray->append(sys::Value(sys::ObjectPtr(item)));
                }
            }
            _autoReplyView->setInfoArray(_autoReplyArray);
        },
        [this](const sys::Error &error) { showError(error); }, this);
}

// Brings the page in line with the switch, without any request. It must run after each change of
// the switch made in code.
void ZQAutoReplyViewController::updateSetting()
{
    const bool on = _receiveMsgSwitch->isOn();
    _noticeLabel->setText(on ? kOnNotice : kOffNotice);
    _autoReplyView->setHidden(!on);
    const double width = view()->bounds().width();
    const double labelHeight = NSStringutils::stringHeightWithFont(
        _noticeLabel->text(), _noticeLabel->font(), width - 30);
    _noticeLabel->setFrame(ui::Rect(15, 64, width - 30, labelHeight));
    // The 74 is the 64 above the notice plus 10 below it. A notice 16 high gives a header of 90,
    // and the list then starts at 95.
    _headerView->setFrame(ui::Rect(0, 0, width, labelHeight + 74));
    const double top = _headerView->frame().bottom() + 5;
    _autoReplyView->setFrame(
        ui::Rect(0, top, width, std::max(0.0, view()->bounds().height() - top)));
}

void ZQAutoReplyViewController::autoRepiyMsgSwitchAction(ui::Switch *sender)
{
    // The switch has already moved when this runs, so the page follows at once and the old state
    // to return to is the opposite of this value.
    const bool enable = sender->isOn();
    updateSetting();
    ZQIMManagerAutoResponseInterface *im = facade();
    if (!im) {
        sender->setOn(!enable);
        updateSetting();
        return;
    }
    showSpinner();
    // Guarded because the error callback runs later, when the switch may already be gone.
    QPointer<ui::Switch> toggle = sender;
    im->setEnableAutoResponseWithEnable(
        enable, [this] { hideSpinner(); },
        [this, toggle, enable](const sys::Error &error) {
            // The switch, the explanation and the list go back to what the server still has.
            if (toggle)
                toggle->setOn(!enable);
            updateSetting();
            showError(error);
        },
        this);
}

void ZQAutoReplyViewController::addAction()
{
    // With a cap of 2, a third text is refused here, before the panel opens.
    if (_autoReplyArray->count() >= _maxCount) {
        noticeAddReplayStr();
        return;
    }
    // The panel keeps what it last held: empty after a change, the old text after an edit
    // that was closed without confirming.
    openPanel(ZQAddReplayinputView::kTypeAdd, nullptr);
}

void ZQAutoReplyViewController::noticeAddReplayStr()
{
    // Uses the same level test as _maxCount, and the texts spell out 5 and 2, so the three must
    // change together.
    showNotice(_vipLevel > 1 ? kMemberLimitText : kOrdinaryLimitText);
}

void ZQAutoReplyViewController::noticeDelete()
{
    CusAlertView::showSimpleAlertWithTitle(kAlertTitle, kDeleteQuestion, kCancelTitle,
        {kConfirmTitle}, [self = QPointer<ZQAutoReplyViewController>(this)](bool, qint64 index) {
            // Index 0 is cancel and 1 is confirm. The page may have been closed while the question
            // was open, hence the guarded pointer.
            if (self && index == 1)
                self->requestDelete();
        });
}

void ZQAutoReplyViewController::finishBtnAction(QObject *)
{
    const QString text = textBgView()->text();
    // A blank text leaves the panel as it is, so the user can go on typing.
    if (NSStringutils::isBlankString(text)) {
        showErrorText(kEmptyText);
        return;
    }
    textBgView()->resignFirstResponder();
    // One confirm button serves both jobs; the type given to openPanel() tells them apart.
    if (textBgView()->type() == ZQAddReplayinputView::kTypeAdd)
        requestAdd(text);
    else
        requestEdit(text);
}

void ZQAutoReplyViewController::requestAdd(const QString &content)
{
    ZQIMManagerAutoResponseInterface *im = facade();
    if (!im)
        return;
    showSpinner();
    im->addAutoResponseWithContent(
        content,
        [this, content](qint64 contentId) {
            auto item = std::make_shared<AutoResponseItem>();
            item->contentId = contentId;
            item->content = content;
            // The new text goes to the top, and a local item is built because the server returns
            // just its id.
            _autoReplyArray->insert(0, sys::Value(sys::ObjectPtr(item)));
            _autoReplyView->load();
            // Cleared on success only; after an error the typed text is still there for another
            // try.
            textBgView()->setText(QStringLiteral(""));
            // A new text is the one in use only once the server has been told so; until then
            // the marks stay the server's.
            requestSelect(contentId);
        },
        [this](const sys::Error &error) { showError(error); }, this);
}

void ZQAutoReplyViewController::requestSelect(qint64 contentId)
{
    ZQIMManagerAutoResponseInterface *im = facade();
    if (!im)
        return;
    showSpinner();
    im->setSelectedAutoResponseWithContentId(
        contentId,
        [this, contentId] {
            hideSpinner();
            // Changed only after the server agreed. The reload then makes fastReplyViewWith()
            // recompute the marks: with ids 7 and 9 and a choice of 9, item 7 loses its mark and 9
            // gains it.
            _currentSelectContentID = contentId;
            _autoReplyView->load();
        },
        [this](const sys::Error &error) { showError(error); }, this);
}

void ZQAutoReplyViewController::requestEdit(const QString &content)
{
    // The item is taken from the cell now and captured by the callback, so reuse of the cell
    // during the request cannot redirect the edit.
    const std::shared_ptr<AutoResponseItem> item
        = _currentCell ? _currentCell->autoModel() : nullptr;
    // With no item the facade is not even asked for, so this ends silently; with an item but no
    // service, facade() shows the error.
    ZQIMManagerAutoResponseInterface *im = item ? facade() : nullptr;
    if (!im)
        return;
    showSpinner();
    im->editAutoResponseWithContent(
        content, item->contentId,
        [this, item, content](qint64) {
            hideSpinner();
            // The item object is the one the array holds, so writing to it and reloading updates
            // the row.
            item->content = content;
            _autoReplyView->load();
            textBgView()->setText(QStringLiteral(""));
        },
        [this](const sys::Error &error) { showError(error); }, this);
}

void ZQAutoReplyViewController::requestDelete()
{
    const std::shared_ptr<AutoResponseItem> item
        = _currentCell ? _currentCell->autoModel() : nullptr;
    ZQIMManagerAutoResponseInterface *im = item ? facade() : nullptr;
    if (!im)
        return;
    showSpinner();
    im->delAutoResponseWithContentId(
        item->contentId,
        [this, item] {
            hideSpinner();
            for (qsizetype i = 0; i < _autoReplyArray->count(); ++i) {
                // Compares objects, not contents, so of two equal texts the right one goes. The
                // position is searched for now because the list may have shifted since the request
                // was sent.
                if (itemAt(i) == item) {
                    _autoReplyArray->removeAt(i);
                    break;
                }
            }
            _autoReplyView->load();
        },
        [this](const sys::Error &error) { showError(error); }, this);
}

ui::TableViewCell *ZQAutoReplyViewController::fastReplyViewWith(
    ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast is unchecked, so this identifier must stay reserved for ZQAutoReplyTableViewCell in
    // this table.
    auto *cell = static_cast<ZQAutoReplyTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(ZQFastReplyView::kCellIdentifier));
    if (!cell) {
        cell = new ZQAutoReplyTableViewCell(
            ui::TableViewCell::Style::Subtitle, ZQFastReplyView::kCellIdentifier);
        // Swipe buttons are given once, at creation, and stay with the cell through reuse; colour
        // and model are set for each row.
        cell->setRightSwipeButtons(view->rightButtons());
    }
    cell->setCellBackColor(ui::Color::whiteColor());
    const std::shared_ptr<AutoResponseItem> item = itemAt(indexPath.row);
    // Once the user chose a text here, that choice decides the marks; before, the server's.
    if (item && _currentSelectContentID != 0)
        item->selected = item->contentId == _currentSelectContentID;
    cell->setAutoModel(item);
    return cell;
}

double ZQAutoReplyViewController::fastReplyViewWithHeightForRowAtIndexPath(
    ZQFastReplyView *, const ui::IndexPath &indexPath)
{
    // A row past the end gets the default height, because itemAt() must not be asked for it.
    if (indexPath.row >= _autoReplyArray->count())
        return ZQFastReplyView::kDefaultRowHeight;
    const std::shared_ptr<AutoResponseItem> item = itemAt(indexPath.row);
    return ZQAutoReplyTableViewCell::heightForStr(item ? item->content : QString());
}

void ZQAutoReplyViewController::fastReplyViewWithDidSelectRowAtIndexPath(
    ZQFastReplyView *view, const ui::IndexPath &indexPath)
{
    // Becomes null if the table has no cell for the row; the selection below does not depend on
    // it, as the item comes from the array.
    _currentCell = qobject_cast<ZQAutoReplyTableViewCell *>(
        view->tableView()->cellForRowAtIndexPath(indexPath));
    const std::shared_ptr<AutoResponseItem> item = itemAt(indexPath.row);
    if (item)
        requestSelect(item->contentId);
}

void ZQAutoReplyViewController::fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index)
{
    // Recorded before the button is examined, because requestEdit() and requestDelete() run later,
    // after the panel or the question, and read it then.
    _currentCell = qobject_cast<ZQAutoReplyTableViewCell *>(cell);
    if (!_currentCell)
        return;
    _currentCell->closeSwipe(false);
    if (index == ZQFastReplyView::kEditIndex) {
        const QString text = _currentCell->infoLabel()->text();
        openPanel(ZQAddReplayinputView::kTypeEdit, &text);
    } else if (index == ZQFastReplyView::kDeleteIndex) {
        // The text in use is refused first, so a single text that is also in use gets that notice
        // and not the one about keeping at least one.
        if (_currentCell->isSelect())
            showNotice(kInUseText);
        else if (_autoReplyArray->count() > 1)
            noticeDelete();
        else
            showNotice(kKeepOneText);
    }
}
