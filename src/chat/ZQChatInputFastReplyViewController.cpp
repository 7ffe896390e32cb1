/*
 * Shows the user's quick replies as a table, with a settings link in the footer, and hands a
 * tapped reply's text to the action block. viewDidLoad builds the list and starts one request; the
 * answer passes through updateServerData, which replaces the reply array and gives the same array
 * to the list. The list's row callbacks then read that array by row index, so the two must change
 * together. A failed request shows only a toast and leaves the rows as they were.
 */
#include "chat/ZQChatInputFastReplyViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "chat/ZQFastReplyTableViewCell.h"
#include "chat/ZQFastReplyViewController.h"
#include "chat/core/FastReplyModel.h"
#include "chat/core/ZQIMQuickResponseManager.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ZQChatInputFastReplyViewController::ZQChatInputFastReplyViewController(
    const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ZQChatInputBaseViewController(chatInfo, parent)
{ }

void ZQChatInputFastReplyViewController::setActionBlock(QObject *context, ActionBlock block)
{
    // The context is held weakly and checked at each tap, so the block may capture the context's
    // raw pointer. A null context leaves the block stored but never run.
    _actionBlock = std::move(block);
    _actionContext = context;
}

ZQFastReplyView *ZQChatInputFastReplyViewController::replayView()
{
    if (!_replayView) {
        _replayView = new ZQFastReplyView(ui::Rect(0, 0, view()->frame().width(), kHeight), false);
        _replayView->setDelegate(this);
    }
    return _replayView;
}

void ZQChatInputFastReplyViewController::viewDidLoad()
{
    // The frame must be set before the list is created, since the list takes its width from it,
    // and the footer takes its own width from the list.
    view()->setFrame(ui::Rect(0, 0, ui::Screen::size().width(), kHeight));
    view()->setAutoresizingMask(ui::View::kNone);
    ZQFastReplyView *list = replayView();
    const double width = list->frame().width();
    auto *footer = new ui::View(ui::Rect(0, 0, width, kLinkHeight));
    footer->setBackgroundColor(ui::Color::clear());
    auto *link = new ui::Button(ui::Button::Type::Custom, footer);
    link->setFrame(ui::Rect(10, 0, width - 20, kLinkHeight));
    link->setTitle(kLinkTitle);
    link->titleLabel()->setFont(ui::Font::system(15));
    link->setTitleColor(UIColorQMConstant::zq_blue());
    link->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Left);
    link->addTarget(
        this, [this](ui::Control *) { gotoSetFastReplay(); }, ui::Control::kTouchUpInside);
    _linkButton = link;
    list->tableView()->setTableFooterView(footer);
    view()->addSubview(list);
    _replyArray->clear();
    requstServer();
    UIViewBorders::addTopBorderWithHeight(view(), 0.5, ui::Color::white(0.8));
}

void ZQChatInputFastReplyViewController::requstServer()
{
    // The reply can arrive after the panel is gone, so both callbacks go through a weak pointer.
    QPointer<ZQChatInputFastReplyViewController> weak(this);
    ZQIMQuickResponseManager::getQuickResponseList(
        [weak](const sys::Value &reply, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            if (weak)
                weak->updateServerData(reply[QStringLiteral("data")]);
        },
        [weak](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (weak)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), weak->view(), weak.data());
        },
        this);
}

void ZQChatInputFastReplyViewController::updateServerData(const sys::Value &data)
{
    // A fresh array replaces the old one instead of being refilled, so a caller that kept the
    // earlier array still sees the earlier replies.
    _replyArray = sys::Array::create(true);
    for (const FastReplyModelPtr &model :
        FastReplyModel::initWithNSArrayDic(data[QStringLiteral("list")]))
        _replyArray->append(sys::Value(sys::ObjectPtr(model)));
    replayView()->setInfoArray(_replyArray);
}

void ZQChatInputFastReplyViewController::gotoSetFastReplay()
{
    // The page is created only when there is a navigation controller to take it, so none is left
    // without an owner.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(new ZQFastReplyViewController(), true);
}

ui::TableViewCell *ZQChatInputFastReplyViewController::fastReplyViewWith(
    ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(view);
    auto *cell = qobject_cast<ZQFastReplyTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(ZQFastReplyView::kCellIdentifier));
    // Also reached when the dequeued cell is of another class, as the cast then gives null.
    if (!cell)
        cell = new ZQFastReplyTableViewCell(
            ui::TableViewCell::Style::Subtitle, ZQFastReplyView::kCellIdentifier);
    cell->setFastModel(_replyArray->at(indexPath.row).objectAs<FastReplyModel>());
    return cell;
}

double ZQChatInputFastReplyViewController::fastReplyViewWithHeightForRowAtIndexPath(
    ZQFastReplyView *view, const ui::IndexPath &indexPath)
{
    Q_UNUSED(view);
    const FastReplyModelPtr model = _replyArray->at(indexPath.row).objectAs<FastReplyModel>();
    // Measures the same content that the cell shows; an entry that is not a reply model is
    // measured as empty text.
    return ZQFastReplyTableViewCell::heightForStr(model ? model->content : QString());
}

void ZQChatInputFastReplyViewController::fastReplyViewWithDidSelectRowAtIndexPath(
    ZQFastReplyView *view, const ui::IndexPath &indexPath)
{
    Q_UNUSED(view);
    const FastReplyModelPtr model = _replyArray->at(indexPath.row).objectAs<FastReplyModel>();
    if (model && _actionBlock && _actionContext)
        _actionBlock(model->content);
}
