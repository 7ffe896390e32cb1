/*
 * Builds the page of one lesson: a table header with the lesson's card and a class size line, over
 * the rows of a StudentList. The opener must hand in the course info and the date before the view
 * loads, because viewDidLoad passes them on to the card and the list, and the setters alone update
 * neither. The class size is filled in when a load finishes, and a tap on a student opens the
 * order page.
 */
#include "courses/ClassDetailViewController.h"

#include "courses/ScheduleCell.h"
#include "courses/ScheduleViewController.h"
#include "courses/StudentCell.h"
#include "courses/StudentList.h"

#include "framework/ZQClassRegistry.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

ClassDetailViewController::ClassDetailViewController(QObject *parent)
    : ZQListDataViewController(parent)
{
    // The list and row classes are looked up by name, so both names must be registered before the
    // table needs them. If either is missing, both are registered.
    if (!ZQClassRegistry::hasListData(StudentList::kClassName)
        || !ZQClassRegistry::hasCell(StudentCell::kNibName))
        registerClasses();
}

void ClassDetailViewController::registerClasses()
{
    ZQClassRegistry::registerListData(StudentList::kClassName, [] { return new StudentList(); });
    ZQClassRegistry::registerCell<StudentCell>(StudentCell::kNibName);
}

QString ClassDetailViewController::listDataClassName() const
{
    return StudentList::kClassName;
}

void ClassDetailViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    ui::TableView *table = tableView();
    table->registerCell(
        StudentCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new StudentCell()); });
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);

    const double width = view()->width();
    auto *header = new ui::View(ui::Rect(0, 0, width, kHeaderHeight));
    auto *card = new ScheduleCell();
    card->setFrame(ui::Rect(8, 15, width - 16, ScheduleCell::kCellHeight));
    card->setCellInfo(_dicCourseInfo);
    header->addSubview(card);
    _courseCard = card;
    // The card ends at 15 + 60 = 75 and this line at 75 + 21 = 96, which is kHeaderHeight; a
    // change to one of these sizes has to be carried into that constant.
    auto *classSize = new ui::Label(ui::Rect(15, 15 + ScheduleCell::kCellHeight, width - 30, 21));
    classSize->setFont(ui::Font::system(12));
    classSize->setTextColor(ui::Color::rgb(109, 109, 109));
    header->addSubview(classSize);
    _studentNumLbl = classSize;
    table->setTableHeaderView(header);

    if (auto *list = qobject_cast<StudentList *>(listData())) {
        list->setClassCourseNumber(NSDictionaryJsonObject::stringValueForKey(
            _dicCourseInfo, QStringLiteral("classCourseNumber"), QStringLiteral("0")));
        list->setDateStr(_selDateStr);
    }
}

void ClassDetailViewController::finishLoading()
{
    if (_studentNumLbl)
        _studentNumLbl->setText(sys::format(kClassSizeFormat, qint64(listData()->mTotalNum())));
}

ui::TableViewCell::SelectionStyle ClassDetailViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

ui::TableViewCell::AccessoryType ClassDetailViewController::cellAccessoryType(const ui::IndexPath &)
{
    return ui::TableViewCell::AccessoryType::DisclosureIndicator;
}

double ClassDetailViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 1;
}

void ClassDetailViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Done before the checks, so a tapped row loses its highlight even when the list has no items
    // and nothing opens.
    table->deselectRowAtIndexPath(ip, true);
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= getRowNumber())
        return;
    // The order is the lesson's; the teacher number is the student's.
    using namespace NSDictionaryJsonObject;
    ScheduleViewController::openOrderDetail(this,
        stringValueForKey(_dicCourseInfo, QStringLiteral("purchaseId"), QString("")),
        integerValueForKey(getItem(ip.row), QStringLiteral("tid"), 0));
}
