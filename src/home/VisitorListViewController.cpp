/*
 * Shows a VisitorList in a table under a single header line. viewDidLoad() makes the list and the
 * table, and each appearance asks the list for a refresh. The list answers through dataEvent(),
 * which rewrites the header and reloads the table; the table then reads its rows straight from the
 * list, so no copy is kept here. The header label is made on demand and may exist before the table
 * does.
 */
#include "home/VisitorListViewController.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "home/VisitorList.h"
#include "home/VisitorListCell.h"
#include "shell/ViewControllerManager.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

constexpr double kVisitorHeaderLabelInset = 15;
constexpr double kVisitorHeaderLineHeight = 0.5;

ui::Color visitorHeaderLineColour()
{
    return ui::Color::rgb(221, 221, 221);
}

}  // namespace

VisitorListViewController::VisitorListViewController(QObject *parent) : BaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

// Unhooks this object from the list and the table, which hold it as a plain delegate pointer and
// could otherwise call into it while it is being destroyed. Both are null if the view was never
// loaded.
VisitorListViewController::~VisitorListViewController()
{
    if (_visitorList)
        _visitorList->removeDelegate(this);
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

void VisitorListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    // The list reads its cache in its constructor, so cached rows are there for the first
    // reloadData() below, before the refresh has answered.
    _visitorList = new VisitorList(this);
    // Makes the header label through nameLabel() and replaces its placeholder, so the label has
    // its text before the table asks for a header.
    updateTitles();
    _visitorList->addDelegate(this);

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->registerCell(VisitorListCell::kIdentifier, [] { return new VisitorListCell; });
    _tableView->registerHeaderFooter(
        kFooterIdentifier, [] { return new ui::TableViewHeaderFooterView(kFooterIdentifier); });
    _tableView->registerHeaderFooter(
        kHeaderIdentifier, [] { return new ui::TableViewHeaderFooterView(kHeaderIdentifier); });
    // No separator lines below the rows, and no side index.
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    auto *header = new ui::View(ui::Rect(0, 0, 320, 1));
    header->setBackgroundColor(ui::Color::clear());
    _tableView->setTableHeaderView(header);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->reloadData();
}

void VisitorListViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The table exists only once viewDidLoad() has run; a layout pass before that has nothing to
    // size.
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

// Runs on each appearance, so coming back from a chat refreshes as well. While the list is still
// busy with a refresh, no second one is started.
void VisitorListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (_visitorList && !_visitorList->isOperation(qint32(kZQDataOpeRefresh)))
        _visitorList->refresh();
}

ui::Label *VisitorListViewController::nameLabel()
{
    if (!_nameLabel) {
        auto *label = new ui::Label;
        label->setFont(ui::Font::system(13));
        label->setTextColor(ui::Color::rgb(0x6D, 0x6D, 0x6D));
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setBackgroundColor(ui::Color::clear());
        label->setText(kHeaderPlaceholder);
        _nameLabel = label;
    }
    return _nameLabel;
}

// Reads the summary anew on each call. A missing or negative number counts as 0, and the limit has
// to come before the cast to quint64, where -1 would turn into a huge value.
void VisitorListViewController::updateTitles()
{
    const sys::Value info(_dicTitleInfo);
    nameLabel()->setText(
        sys::format(kHeaderFormat, quint64(std::max<qint64>(0, info["days"].toInt(0))),
            quint64(std::max<qint64>(0, info["total_number"].toInt(0)))));
}

// A failed operation leaves the rows and the header as they are. Success of any operation reloads
// the whole table, as the kind of operation is not looked at.
void VisitorListViewController::dataEvent(
    ZQData *, qint64 error, qint64, const QString &, const sys::Value &)
{
    if (error != 0)
        return;
    updateTitles();
    if (_tableView)
        _tableView->reloadData();
}

int VisitorListViewController::numberOfRowsInSection(ui::TableView *table, int)
{
    return table == _tableView && _visitorList ? int(_visitorList->list()->count()) : 0;
}

// A cell is returned in every case, but it is filled only when the row still lies within the list,
// which may have changed since the table counted its rows.
ui::TableViewCell *VisitorListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = table->dequeueReusableCell(VisitorListCell::kIdentifier, ip);
    const sys::ArrayPtr rows = _visitorList ? _visitorList->list() : nullptr;
    auto *visitor = qobject_cast<VisitorListCell *>(cell);
    if (visitor && rows && ip.row < rows->count())
        visitor->setRow(rows->at(ip.row));
    return cell;
}

// Only section 0 has a header, in step with viewForHeaderInSection(), which returns null for the
// others.
double VisitorListViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? kHeaderHeight : 0;
}

// On the first call the label has no superview, so a header is dequeued and built around it. Later
// calls climb from the label to the content view and on to its header and return that one, so the
// two border lines are added just once for a header.
ui::View *VisitorListViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (section != 0)
        return nullptr;
    ui::Label *label = nameLabel();
    // The label is made once; the header that holds it is handed out again.
    ui::View *content = label->superview();
    if (auto *holder
        = qobject_cast<ui::TableViewHeaderFooterView *>(content ? content->superview() : nullptr))
        return holder;
    ui::TableViewHeaderFooterView *header
        = table->dequeueReusableHeaderFooterView(kHeaderIdentifier);
    if (!header)
        return nullptr;
    header->contentView()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    header->contentView()->addSubview(label);
    const double width = table->width();
    // The label starts 15 from the left and runs to the right edge: 305 wide in a table of 320.
    label->setFrame(
        ui::Rect(kVisitorHeaderLabelInset, 0, width - kVisitorHeaderLabelInset, kHeaderHeight));
    label->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    auto *top
        = new ui::View(ui::Rect(0, 0, width, kVisitorHeaderLineHeight), header->contentView());
    top->setBackgroundColor(visitorHeaderLineColour());
    top->setAutoresizingMask(ui::View::kFlexibleWidth);
    // Lies on the lower edge at y 30 - 0.5 = 29.5. The flexible top margin keeps it there if the
    // header's height changes, while the line above stays at y 0.
    auto *bottom = new ui::View(
        ui::Rect(0, kHeaderHeight - kVisitorHeaderLineHeight, width, kVisitorHeaderLineHeight),
        header->contentView());
    bottom->setBackgroundColor(visitorHeaderLineColour());
    bottom->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleTopMargin);
    return header;
}

// Clears the selection first, so the row does not stay highlighted when one of the checks below
// ends the method. A chat opens only for a row still in the list and an account that holds
// kChatPermission.
void VisitorListViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    const sys::ArrayPtr rows = _visitorList ? _visitorList->list() : nullptr;
    if (!rows || ip.row >= rows->count())
        return;
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || !account->isAuthorized(kChatPermission))
        return;
    // A row without "userNumber" passes 0 as the user id.
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        rows->at(ip.row)["userNumber"].toInt(0), kStudentRole, navigationController());
}
