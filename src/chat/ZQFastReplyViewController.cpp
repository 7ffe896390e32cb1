/*
 * Loads the user's replies into an array shared with the list view and sends each add, edit and
 * delete to the server, changing the array or its models only in the success callback. A swipe
 * records its row in _currentCell before the edit panel or the delete question opens, and the
 * request made later takes its model from there. When the panel is finished, its type decides
 * between adding and updating. Since the view holds the same array, load() is enough to show a
 * change.
 */
#include "chat/ZQFastReplyViewController.h"

#include "api/Common.h"
#include "api/NSStringutils.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "chat/ZQFastReplyTableViewCell.h"
#include "chat/core/ZQIMQuickResponseManager.h"
#include "framework/CusAlertView.h"
#include "shell/ZQAddReplayinputView.h"

ZQFastReplyViewController::ZQFastReplyViewController(QObject *parent)
    : ZQReplySettingsViewController(parent)
{ }

ZQFastReplyViewController::~ZQFastReplyViewController() = default;

void ZQFastReplyViewController::viewDidLoad()
{
    ZQReplySettingsViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _fastReplyArray = sys::Array::create();

    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Without a main account the person is made for id 0, so the level can still be read below.
    _meData = new ZQPerson(account ? account->personId() : 0, this);
    _vipLevel = _meData->vipLevel();
    // Level 1 may keep 2 replies, higher levels 10; addAction() compares the list's length with
    // this cap.
    _maxCount = _vipLevel == 1 ? 2 : 10;

    // The view starts below the navigation bar, so the list fills it.
    _fastReplyView = new ZQFastReplyView(view()->bounds(), true, view());
    _fastReplyView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // The delegate is set before setInfoArray() reloads the table, so the rows come from
    // fastReplyViewWith() and not from the view's default cell.
    _fastReplyView->setDelegate(this);
    buildReplyControls(kPlaceholder);
    _fastReplyView->tableView()->setTableFooterView(tableBottomView());
    _fastReplyView->setInfoArray(_fastReplyArray);

    requstServer();
}

FastReplyModelPtr ZQFastReplyViewController::modelAt(qsizetype index) const
{
    return _fastReplyArray->at(index).objectAs<FastReplyModel>();
}

void ZQFastReplyViewController::requstServer()
{
    showSpinner();
    ZQIMQuickResponseManager::getQuickResponseList(
        [this](const sys::Value &reply, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            hideSpinner();
            _result = reply[QStringLiteral("data")].dictionary();
            // The array is emptied and refilled rather than replaced, so that the controller and
            // the list view go on sharing one object.
            _fastReplyArray->clear();
            for (const FastReplyModelPtr &model : FastReplyModel::initWithNSArrayDic(
                     _result ? _result->value(QStringLiteral("list")) : sys::Value()))
                _fastReplyArray->append(sys::Value(sys::ObjectPtr(model)));
            _fastReplyView->setInfoArray(_fastReplyArray);
        },
        [this](const sys::Error &error, const ZQCNRequestParamsPtr &) { showError(error); }, this);
}

void ZQFastReplyViewController::addAction()
{
    // The cap is checked before the panel opens: with a cap of 2 and 2 replies listed, the user
    // gets the notice instead of an input field.
    if (_fastReplyArray->count() >= _maxCount) {
        noticeAddReplayStr();
        return;
    }
    const QString empty = QStringLiteral("");
    openPanel(ZQAddReplayinputView::kTypeAdd, &empty);
}

void ZQFastReplyViewController::noticeAddReplayStr()
{
    showNotice(_vipLevel > 1 ? kMemberLimitText : kOrdinaryLimitText);
}

void ZQFastReplyViewController::noticeDelete()
{
    // The alert may outlive this controller, so its callback holds the controller weakly. Only
    // index 1, the confirm button, deletes; cancelling changes nothing.
    CusAlertView::showSimpleAlertWithTitle(kAlertTitle, kDeleteQuestion, kCancelTitle,
        {kConfirmTitle}, [self = QPointer<ZQFastReplyViewController>(this)](bool, qint64 index) {
            if (self && index == 1)
                self->requestDeleteFastReply();
        });
}

void ZQFastReplyViewController::noticeOneStr()
{
    showNotice(kKeepOneText);
}

void ZQFastReplyViewController::finishBtnAction(QObject *)
{
    const QString text = textBgView()->text();
    if (NSStringutils::isBlankString(text)) {
        showErrorText(kEmptyText);
        return;
    }
    textBgView()->resignFirstResponder();
    // addAction() opens the panel with kTypeAdd and the edit swipe with kTypeEdit; whatever is not
    // an add is sent as an update.
    if (textBgView()->type() == ZQAddReplayinputView::kTypeAdd)
        requestAddFastReply();
    else
        requestUpdateFastReply();
}

void ZQFastReplyViewController::requestAddFastReply()
{
    // The text is copied now, so the new row shows what was sent even if the field changes before
    // the answer arrives.
    const QString content = textBgView()->text();
    showSpinner();
    ZQIMQuickResponseManager::addQuickResponseWithContent(
        content,
        [this, content](
            const sys::Value &reply, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            hideSpinner();
            auto model = std::make_shared<FastReplyModel>();
            // The id from the server is kept because later updates and deletions name the reply by
            // it.
            model->r_id = reply[QStringLiteral("data")][QStringLiteral("id")].toString();
            model->content = content;
            // A new reply goes to the top, which moves every other reply down by one row.
            _fastReplyArray->insert(0, sys::Value(sys::ObjectPtr(model)));
            _fastReplyView->load();
            textBgView()->setText(QStringLiteral(""));
        },
        [this](const sys::Error &error, const ZQCNRequestParamsPtr &) { showError(error); }, this);
}

void ZQFastReplyViewController::requestUpdateFastReply()
{
    // The model is captured rather than the cell, because the cell can be recycled for another row
    // while the request is under way. Without a remembered cell or model nothing is sent.
    const FastReplyModelPtr model = _currentCell ? _currentCell->fastModel() : nullptr;
    if (!model)
        return;
    const QString content = textBgView()->text();
    showSpinner();
    ZQIMQuickResponseManager::updateQuickResponseId(
        model->r_id, content,
        [this, model, content](
            const sys::Value &, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            hideSpinner();
            // This is the object the array already holds, so the reload picks up both the new text
            // and the new row height.
            model->content = content;
            _fastReplyView->load();
            textBgView()->setText(QStringLiteral(""));
        },
        [this](const sys::Error &error, const ZQCNRequestParamsPtr &) { showError(error); }, this);
}

void ZQFastReplyViewController::requestDeleteFastReply()
{
    const FastReplyModelPtr model = _currentCell ? _currentCell->fastModel() : nullptr;
    if (!model)
        return;
    showSpinner();
    ZQIMQuickResponseManager::deleteQuickResponseId(
        model->r_id,
        [this, model](
            const sys::Value &, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            hideSpinner();
            // The row is looked up by object identity, not by an index remembered from the swipe:
            // if a reply is added at the top meanwhile, the one to delete moves from row 3 to row
            // 4. If the model is no longer listed, nothing is removed.
            for (qsizetype i = 0; i < _fastReplyArray->count(); ++i) {
                if (modelAt(i) == model) {
                    _fastReplyArray->removeAt(i);
                    break;
                }
            }
            _fastReplyView->load();
        },
        [this](const sys::Error &error, const ZQCNRequestParamsPtr &) { showError(error); }, this);
}

ui::TableViewCell *ZQFastReplyViewController::fastReplyViewWith(
    ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on each cell under this identifier being made below. This method does not
    // return null, so the view's default cell, which uses the same identifier, is not created in
    // this table.
    auto *cell = static_cast<ZQFastReplyTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(ZQFastReplyView::kCellIdentifier));
    if (!cell) {
        cell = new ZQFastReplyTableViewCell(
            ui::TableViewCell::Style::Subtitle, ZQFastReplyView::kCellIdentifier);
        cell->setRightSwipeButtons(view->rightButtons());
    }
    // Colour and model are set on every pass because a recycled cell still holds those of its
    // previous row.
    cell->setCellBackColor(ui::Color::whiteColor());
    cell->setFastModel(modelAt(indexPath.row));
    return cell;
}

double ZQFastReplyViewController::fastReplyViewWithHeightForRowAtIndexPath(
    ZQFastReplyView *, const ui::IndexPath &indexPath)
{
    const FastReplyModelPtr model = modelAt(indexPath.row);
    return ZQFastReplyTableViewCell::heightForStr(model ? model->content : QString());
}

void ZQFastReplyViewController::fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index)
{
    // A cell of another class becomes null here, which also clears the remembered row, and the
    // swipe is ignored.
    _currentCell = qobject_cast<ZQFastReplyTableViewCell *>(cell);
    if (!_currentCell)
        return;
    _currentCell->closeSwipe(false);
    if (index == ZQFastReplyView::kEditIndex) {
        const QString text = _currentCell->infoLabel()->text();
        openPanel(ZQAddReplayinputView::kTypeEdit, &text);
    } else if (index == ZQFastReplyView::kDeleteIndex) {
        // With two or more replies the user is asked to confirm; with a single one left only the
        // notice appears and no request can follow.
        if (_fastReplyArray->count() > 1)
            noticeDelete();
        else
            noticeOneStr();
    }
}
