/*
 * Lists the report reasons one per row with a tick box, and keeps each tick in a dictionary that
 * the controller and the cell share. The controller's constructor builds the dictionaries;
 * cellForRowAtIndexPath hands one to a cell together with a block that writes to the same
 * dictionary. A tap runs the cell's toggle, which redraws the box and passes "1" or "0" to that
 * block. Cells are reused, so a row that is shown again gets its tick back from the dictionary,
 * not from the cell.
 */
#include "contacts/ContactorReportViewController.h"

#include "contacts/ContactsFormLook.h"

#include "framework/UIColorQMConstant.h"

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

ContactsReportTableViewCell::ContactsReportTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    ui::View *content = contentView();
    _tickBox = new ui::Button(ui::Button::Type::Custom, content);
    // The box only shows the state. Touches go to the control made last, which covers the whole
    // row, so a tap on the box and one on the title act alike.
    _tickBox->setUserInteractionEnabled(false);
    _tickBox->setBackgroundImage(ui::Image::named(kUnticked));
    _titleLable = new ui::Label(ui::Rect(), content);
    _titleLable->setFont(ui::Font::system(16));
    _titleLable->setTextColor(UIColorQMConstant::zq_gray_600());
    _line = new ui::View(ui::Rect(), content);
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _tapControl = new ui::Control(ui::Rect(), content);
    _tapControl->setBackgroundColor(ui::Color::clear());
    _tapControl->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tapControl->addTarget(
        this, [this](ui::Control *) { toggle(); }, ui::Control::kTouchUpInside);
}

void ContactsReportTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = ui::Screen::bounds().width();
    // Fixed for a row 44 high: the box ends at 13 + 17 = 30, which leaves 14 below it, the title
    // starts 15 past the box's right edge (15 + 17 = 32), and the line fills 43.5 to 44.
    _tickBox->setFrame(ui::Rect(15, 13, 17, 17));
    _titleLable->setFrame(ui::Rect(47, 0, width - 50, 44));
    _line->setFrame(ui::Rect(50, 43.5, width - 50, 0.5));
    _tapControl->setFrame(contentView()->bounds());
}

void ContactsReportTableViewCell::setData(const sys::DictionaryPtr &data)
{
    _data = data;
    const sys::Value d(data);
    _titleLable->setText(d[QStringLiteral("title")].toString());
    // Anything but "1" reads as unticked. The block is not called here, so showing a row does not
    // write to its dictionary.
    _ticked = d[QStringLiteral("select")].toString() == QLatin1String("1");
    _tickBox->setBackgroundImage(ui::Image::named(_ticked ? kTicked : kUnticked));
}

void ContactsReportTableViewCell::toggle()
{
    _ticked = !_ticked;
    _tickBox->setBackgroundImage(ui::Image::named(_ticked ? kTicked : kUnticked));
    if (_reportBlock)
        _reportBlock(_ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

ContactorReportViewController::ContactorReportViewController(QObject *parent)
    : BaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    // Each reason gets a dictionary of its own, so the ticks are independent of each other and
    // last as long as this controller.
    for (const QString &reason : kReasons)
        _reportArray.append(sys::Dictionary::create(
            {{QStringLiteral("title"), reason}, {QStringLiteral("select"), QStringLiteral("0")}}));
}

ContactorReportViewController::~ContactorReportViewController()
{
    // The table was given this object as a bare pointer and must not call it once it is gone;
    // _tableView is null if the table went first.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ContactorReportViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The report has nowhere to go: the button is shown and never enabled.
    _rightButton = ContactsFormLook::setUpRightButton(this, kSubmitTitle);
    _tableView = ContactsFormLook::makeTable(this, this, this);
    _tableView->registerClass<ContactsReportTableViewCell>(kReuseIdentifier);
}

int ContactorReportViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_reportArray.size());
}

ui::TableViewCell *ContactorReportViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ContactsReportTableViewCell *>(
        table->dequeueReusableCell(kReuseIdentifier, indexPath));
    const sys::DictionaryPtr reason = _reportArray.value(indexPath.row);
    cell->setData(reason);
    // The block holds its own pointer to this row's reason and replaces the one from the cell's
    // earlier row; without that, a tap on a reused cell would tick the reason it showed before.
    cell->setReportBlock([reason](const QString &select) {
        if (reason)
            reason->set(QStringLiteral("select"), select);
    });
    return cell;
}

double ContactorReportViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double ContactorReportViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

ui::View *ContactorReportViewController::viewForHeaderInSection(ui::TableView *, int)
{
    return ContactsFormLook::captionHeader(kHeaderText, kHeaderHeight);
}
