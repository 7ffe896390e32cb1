/*
 * Lists the phones in a table and keeps the choice as a row index, with -1 for none. A tap on a
 * row just stores the index; the confirm button reads it, requests the virtual number through
 * ZQReplyCallManager and hooks into the alert that comes back. The header carries the notice and
 * the prompt, the footer the confirm button. The key and the list should be set before the screen
 * is presented, though a new list is also taken later and clears the choice.
 */
#include "leads/ZQSelectReplyNumberViewController.h"

#include "api/NSStringutils.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SystemAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "leads/ReplyNumberCustomAlertView.h"
#include "leads/ZQReplyCallManager.h"
#include "leads/ZQReplyCallNumberTableViewCell.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"

#include <algorithm>

namespace {
constexpr double kSelectReplySide = 15;
constexpr double kSelectReplyPadding = 13;
constexpr double kSelectReplyChooseGap = 16;
constexpr double kSelectReplyChooseHeight = 14;
constexpr double kSelectReplyButtonWidth = 180;
constexpr double kSelectReplyButtonHeight = 44;
}  // namespace

ZQSelectReplyNumberViewController::ZQSelectReplyNumberViewController(QObject *parent)
    : BaseViewController(parent), _phoneNumArray(sys::Array::create())
{ }

ZQSelectReplyNumberViewController::~ZQSelectReplyNumberViewController()
{
    // The table may outlive this object for a while, so its pointers back to it are cut first.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ZQSelectReplyNumberViewController::setPhoneNumArray(const sys::ArrayPtr &numbers)
{
    // Null becomes an empty list, so the other methods can use _phoneNumArray without a check.
    _phoneNumArray = numbers ? numbers : sys::Array::create();
    // An index into the old list could point at another number in the new one, so the user has to
    // choose again.
    _selectedIndex = -1;
    // The call-back flow sets the list before the view loads, when there is no table yet;
    // viewDidLoad() then does the first load itself.
    if (_tableView)
        _tableView->reloadData();
}

void ZQSelectReplyNumberViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setRightString([this](QObject *) { close(); }, kCancelTitle);
    _selectedIndex = -1;

    auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain);
    view()->addSubview(table);
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setDataSource(this);
    table->setDelegate(this);
    // Must be set before the two build calls, since both attach their view to _tableView.
    _tableView = table;
    buildHeaderView();
    buildFooterView();
    table->reloadData();
}

void ZQSelectReplyNumberViewController::buildHeaderView()
{
    const double w = view()->bounds().width();
    const double textWidth = w - 2 * kSelectReplySide;
    // The height starts at 0 because it depends on the measured notice; the real frame is set once
    // both labels are placed.
    auto *header = new ui::View(ui::Rect(0, 0, w, 0));
    header->setBackgroundColor(ui::Color::whiteColor());
    auto *notice = new ui::Label(ui::Rect(), header);
    notice->setFont(ui::Font::system(14));
    notice->setTextColor(UIColorQMConstant::zq_gray_400());
    // Zero means any number of lines, which the notice needs in order to wrap to the measured
    // height.
    notice->setNumberOfLines(0);
    notice->setText(kPrivacyNotice);
    notice->setFrame(ui::Rect(kSelectReplySide, kSelectReplyPadding, textWidth,
        NSStringutils::stringHeightWithFont(kPrivacyNotice, notice->font(), textWidth)));
    auto *choose
        = new ui::Label(ui::Rect(kSelectReplySide, notice->frame().bottom() + kSelectReplyChooseGap,
                            textWidth, kSelectReplyChooseHeight),
            header);
    choose->setFont(ui::Font::system(14));
    choose->setTextColor(UIColorQMConstant::zq_gray_500());
    choose->setText(kChooseNumberText);
    // Adds up from the top. If the notice measures 51, it ends at 64, the prompt runs from 80 to
    // 94, and the header becomes 107 high.
    header->setFrame(ui::Rect(0, 0, w, choose->frame().bottom() + kSelectReplyPadding));
    _headerView = header;
    // Attached after the final frame is known, so the table gets a header with its real height.
    _tableView->setTableHeaderView(header);
}

void ZQSelectReplyNumberViewController::buildFooterView()
{
    const double w = view()->bounds().width();
    auto *footer = new ui::View(ui::Rect(0, 0, w, kFooterHeight));
    footer->setBackgroundColor(ui::Color::whiteColor());
    auto *button = new ui::Button(ui::Button::Type::Custom, footer);
    // Centred by its fixed width: on a view 375 wide the button starts at 97.5.
    button->setFrame(ui::Rect(
        (w - kSelectReplyButtonWidth) / 2, 10, kSelectReplyButtonWidth, kSelectReplyButtonHeight));
    button->setTitle(kConfirmTitle);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::system(15));
    button->setBackgroundColor(UIColorQMConstant::zq_orange_600());
    button->setCornerRadius(3);
    button->addTarget(
        this, [this](ui::Control *) { confirm(); }, ui::Control::kTouchUpInside);
    _confirmButton = button;
    _footerView = footer;
    _tableView->setTableFooterView(footer);
}

void ZQSelectReplyNumberViewController::close()
{
    dismissViewController(true);
}

void ZQSelectReplyNumberViewController::confirm()
{
    // Covers both no choice (-1) and an index past the end; with an empty list every index is
    // refused, so at() is never reached.
    if (_selectedIndex < 0 || _selectedIndex >= _phoneNumArray->count()) {
        std::make_shared<SystemAlertView>(QString(), kChooseNumberText, kGotItTitle)->show();
        return;
    }
    ui::ProgressHud *hud = ProgressHUDSimple::showLoading(QString(), view());
    const QString mobile = _phoneNumArray->at(_selectedIndex).toString();
    QPointer<ZQSelectReplyNumberViewController> self(this);
    // The picker is the context, so a reply that arrives after it is gone is dropped. Passing
    // false leaves out the notice, which the header already shows, and lets an outside tap close
    // the alert.
    ZQReplyCallManager::requestVirtualNumber(
        hud, mobile, _key, false, this, [self](CusAlertView *alert) {
            if (!self)
                return;
            self->_alert = alert;
            // The cast gives null for any other content view, and then just the alert's own
            // handlers remain.
            auto *content = qobject_cast<ReplyNumberCustomAlertView *>(alert->contentView());
            if (!content)
                return;
            // "完成拨打" ends the call-back: the picker goes with the alert. "取消" leaves the
            // picker for another choice.
            content->doneBtn()->addTarget(
                self.data(), [self](ui::Control *) { self->close(); }, ui::Control::kTouchUpInside);
        });
}

int ZQSelectReplyNumberViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // Rows map one to one to the entries of the list, so a row number can be used directly as its
    // index.
    return int(_phoneNumArray->count());
}

ui::TableViewCell *ZQSelectReplyNumberViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // A new row every time: the rows are few and their selection is the table's.
    auto *cell = new ZQReplyCallNumberTableViewCell(
        ui::TableViewCell::Style::Default, ZQReplyCallNumberTableViewCell::kReuseIdentifier);
    // The label goes by position alone: the first row gets the owner's name and every later one
    // the service name. The order of the list therefore matters and must not be changed on the way
    // here.
    cell->setName(indexPath.row == 0 ? kOwnerPhoneName : kServicePhoneName);
    cell->setPhoneNumber(_phoneNumArray->at(indexPath.row).toString());
    return cell;
}

double ZQSelectReplyNumberViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void ZQSelectReplyNumberViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // Nothing is requested yet, so the user can change the row freely until confirm().
    _selectedIndex = indexPath.row;
}
