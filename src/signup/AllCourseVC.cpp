/*
 * Lists courses in sections by a pinyin heading and lets the user tick several, from the list or
 * from a search. setCourseArray takes the server's records, and updateTitles derives the groups,
 * the sorted headings and the searchable names from them, so the four change together. Ticks are
 * kept in _dicCourseSelected under a key made from the course, kTabKey and its position. A tap on
 * a row toggles its tick, while picking a search result only adds one.
 */
#include "signup/AllCourseVC.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSArrayHeadDic.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SimpleSelectCell.h"
#include "kit/ZQSearchDisplayController.h"
#include "signup/SearchSignUpCourseHeper.h"
#include "signup/SelectCourseViewController.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SearchBar.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

AllCourseVC::AllCourseVC(QObject *parent) : SearchBaseViewController(parent) { }

// The table belongs to the view and may outlive this object, so it is detached first; otherwise it
// could call a destroyed data source or delegate.
AllCourseVC::~AllCourseVC()
{
    if (_baTableView) {
        _baTableView->setDataSource(nullptr);
        _baTableView->setDelegate(nullptr);
    }
}

// Creates the dictionary at first use, so callers can use the result without a null check.
sys::DictionaryPtr AllCourseVC::dicCourseSelected()
{
    if (!_dicCourseSelected)
        _dicCourseSelected = sys::Dictionary::create();
    return _dicCourseSelected;
}

void AllCourseVC::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    searchBar()->setPlaceholder(kPlaceholder);
    _baTableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _baTableView->registerCell(SimpleSelectCell::kNibName, [] { return new SimpleSelectCell; });
    _baTableView->setTableHeaderView(searchHeaderView());
    _baTableView->setTableFooterView(new ui::View(ui::Rect()));
    _baTableView->setBackgroundColor(ui::Color::clear());
    _baTableView->setSectionIndexBackgroundColor(ui::Color::clear());
    _baTableView->setSectionIndexColor(ui::Color::rgb(0x6D, 0x6D, 0x6D));
    _baTableView->setDataSource(this);
    _baTableView->setDelegate(this);
    setTableView(_baTableView);
    _baTableView->reloadData();

    QPointer<AllCourseVC> self(this);
    APIInstitutionWrapper::getOrgCourses(
        true,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            self->setCourseArray(
                NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("courseInfos")));
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(
                sys::format(kFailed, NSErrorAPIResponse::reason(error)), self->view(), self);
        },
        this);

    _helper = new SearchSignUpCourseHeper(nullptr, this);
    // The helper reports a picked result here, and the guard covers a pick that arrives after the
    // controller is gone.
    _helper->setSelectedCallback([self](const sys::Value &course) {
        if (self)
            self->selectSearchResult(course);
    });
    setSearchHelper(_helper);
}

void AllCourseVC::viewDidLayoutSubviews()
{
    SearchBaseViewController::viewDidLayoutSubviews();
    if (_baTableView)
        _baTableView->setFrame(view()->bounds());
}

void AllCourseVC::viewDidAppearFirstHandle()
{
    SearchBaseViewController::viewDidAppearFirstHandle();
    prepareSearchBar();
}

// Rows look up their ticks only when they are drawn, so a reload is what brings changes in the
// selection into view.
void AllCourseVC::viewDidAppearSecondHandle()
{
    SearchBaseViewController::viewDidAppearSecondHandle();
    if (_baTableView)
        _baTableView->reloadData();
}

void AllCourseVC::prepareSearchBar()
{
    // The search controller is made anew for every search; each one asks for a course name.
    if (ZQSearchDisplayController *controller = searchController())
        controller->searchBar()->setPlaceholder(kPlaceholder);
}

void AllCourseVC::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller)
{
    SearchBaseViewController::searchDisplayControllerDidEndSearch(controller);
    prepareSearchBar();
}

// The headings and groups have to be rebuilt before the reload, since the table's rows come from
// them and not from _courseArray.
void AllCourseVC::setCourseArray(const sys::ArrayPtr &courses)
{
    _courseArray = courses;
    updateTitles();
    if (_baTableView)
        _baTableView->reloadData();
}

// Headings containing "png" come first and kOtherHeader comes last, with the rest between them in
// the locale's order. So B, kOtherHeader, x.png, A becomes x.png, A, B, kOtherHeader.
QStringList AllCourseVC::sortedTitles(QStringList titles)
{
    QCollator collator{QLocale()};
    const auto rank = [](const QString &title) {
        if (title.contains(QLatin1String("png")))
            return 0;
        return title == NSArrayHeadDic::kOtherHeader ? 2 : 1;
    };
    std::stable_sort(
        titles.begin(), titles.end(), [&collator, &rank](const QString &a, const QString &b) {
            const int ra = rank(a);
            const int rb = rank(b);
            // Only the middle rank is compared by text. Equal first or last ranks count as
            // equivalent, and the stable sort keeps their given order.
            return ra != rb ? ra < rb : ra == 1 && collator.compare(a, b) < 0;
        });
    return titles;
}

void AllCourseVC::updateTitles()
{
    // A null list is treated as an empty one, which clears the groups, headings and names.
    const sys::ArrayPtr courses = _courseArray ? _courseArray : sys::Array::create();
    _headDic = NSArrayHeadDic::getHeadDicByHeaderHey(courses, QStringLiteral("courseNamePinYin"));
    if (!_headDic)
        _headDic = sys::Dictionary::create();
    _titles = sortedTitles(_headDic->keys());
    _courseNameArray.clear();
    // A course without a name still adds an empty string. This keeps entry i the name of course i,
    // which the search relies on.
    for (const sys::Value &course : courses->items())
        _courseNameArray << course["courseName"].toString(QString(""));
}

// Returns the matching records themselves, not copies, because selectSearchResult finds them again
// by identity. An empty search text finds nothing rather than everything.
QList<sys::Value> AllCourseVC::searchListWithStr(const QString &text)
{
    SearchBaseViewController::searchListWithStr(text);
    QList<sys::Value> found;
    if (text.isEmpty() || !_courseArray)
        return found;
    // Both sides lower-cased: a name written in capitals is found as well.
    const QString wanted = text.toLower();
    // Names and courses are walked side by side; checking both sizes keeps at() within range for
    // each.
    for (qsizetype i = 0; i < _courseNameArray.size() && i < _courseArray->count(); ++i) {
        const QString &name = _courseNameArray.at(i);
        if (!name.isEmpty() && name.toLower().contains(wanted))
            found << _courseArray->at(i);
    }
    return found;
}

// The search is closed first, so it ends even when no tick is added. Picking a course that is
// already ticked leaves it ticked.
void AllCourseVC::selectSearchResult(const sys::Value &course)
{
    if (ZQSearchDisplayController *controller = searchController())
        controller->setActive(false, false);
    if (!_courseArray)
        return;
    // The result is the list's own record: its position keys a course without an id.
    const qsizetype at = positionOf(course);
    if (at < 0)
        return;
    const QString key = SelectCourseViewController::tickKey(course, kTabKey, at);
    if (!dicCourseSelected()->contains(key)) {
        // A position was found, so the course does hold a dictionary to copy. Rows check the key
        // alone, so a copy here and the list's own record stored by toggle both show as ticked.
        dicCourseSelected()->set(key, sys::Value(course.dictionary()->copy()));
        if (_baTableView)
            _baTableView->reloadData();
    }
}

// Returns -1 for a value that isn't a dictionary, for a missing list, and for a copy of a record,
// even one with equal content. The search is linear and runs for every row drawn.
qsizetype AllCourseVC::positionOf(const sys::Value &course) const
{
    // By identity: two records alike in every key are still two courses.
    const sys::DictionaryPtr record = course.dictionary();
    for (qsizetype i = 0; record && _courseArray && i < _courseArray->count(); ++i) {
        if (_courseArray->at(i).dictionary() == record)
            return i;
    }
    return -1;
}

// Goes from the section to its heading, then to the group under that heading and the row in it.
// Without a group the result is an empty value, which toggle ignores.
sys::Value AllCourseVC::courseAt(const ui::IndexPath &ip) const
{
    if (!_headDic)
        return {};
    const sys::ArrayPtr group = _headDic->value(_titles.value(ip.section)).array();
    return group ? group->at(ip.row) : sys::Value();
}

// Counts the same group that courseAt reads, so every row counted has a record behind it.
int AllCourseVC::numberOfRowsInSection(ui::TableView *, int section)
{
    const sys::ArrayPtr group
        = _headDic ? _headDic->value(_titles.value(section)).array() : nullptr;
    return group ? int(group->count()) : 0;
}

ui::TableViewCell *AllCourseVC::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = qobject_cast<SimpleSelectCell *>(
        table->dequeueReusableCell(SimpleSelectCell::kNibName, ip));
    const sys::Value course = courseAt(ip);
    // The key must be built exactly as in toggle and selectSearchResult, or a ticked course would
    // be drawn without its mark.
    const bool ticked = dicCourseSelected()->contains(
        SelectCourseViewController::tickKey(course, kTabKey, positionOf(course)));
    cell->nameLbl()->setText(course["courseName"].toString(QString("")));
    // Both states set an image, since a reused cell still carries the one of its last row.
    cell->selectImageView()->setImage(ui::Image::named(
        ticked ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    cell->setObject(course);
    return cell;
}

ui::View *AllCourseVC::viewForHeaderInSection(ui::TableView *table, int section)
{
    auto *header = new ui::View(ui::Rect(0, 0, table->bounds().width(), kSectionHeaderHeight));
    header->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // The label keeps 15 free on either side: a table 375 wide gives it 345.
    auto *label = new ui::Label(
        ui::Rect(15, 0, table->bounds().width() - 30, kSectionHeaderHeight), header);
    label->setFont(ui::Font::system(14));
    label->setTextColor(ui::Color::rgb(0x6D, 0x6D, 0x6D));
    label->setText(_titles.value(section));
    return header;
}

void AllCourseVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    toggle(courseAt(ip));
}

// Adds the tick if its key is absent and removes it otherwise, so two taps restore the first
// state. The reload then redraws the marks from the dictionary.
void AllCourseVC::toggle(const sys::Value &course)
{
    if (!course.isDictionary() || !_courseArray)
        return;
    const QString key = SelectCourseViewController::tickKey(course, kTabKey, positionOf(course));
    if (dicCourseSelected()->contains(key))
        dicCourseSelected()->remove(key);
    else
        dicCourseSelected()->set(key, course);
    if (_baTableView)
        _baTableView->reloadData();
}
