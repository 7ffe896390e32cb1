/*
 * Lets the user pick students for a coupon, up to what the batch still allows, and opens the send
 * sheet for them. takeOptions stores the coupon data, and viewDidLoad loads the contacts, groups
 * the students under index titles and builds the table and search helper. Section 0 is the row
 * leading to the group picker; the sections from 1 on hold the students. Taps in the table and in
 * the search results both go through toggleStudent, so the limit applies to both. The chosen list,
 * keyed by contact id, decides the tick images and the recipients.
 */
#include "contacts/SelContactViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/SelContactListSearchHelper.h"
#include "contacts/SelGroupViewController.h"

#include "api/UIColorQuillet.h"
#include "api/ZQContactInfoProtocol.h"
#include "framework/ContactsCell.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewControllerHUD.h"
#include "im/service/ZQIMManager.h"
#include "kit/ZQSearchDisplayController.h"
#include "sys/Format.h"
#include "sys/Logger.h"

#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {

// Reused for section 1: the students' caption between two hairlines.
class SelContactHeader final : public ui::TableViewHeaderFooterView {
public:
    // The hairlines start with empty frames and get their size in layoutSubviews, once the width
    // is known.
    explicit SelContactHeader(const QString &identifier) : ui::TableViewHeaderFooterView(identifier)
    {
        const ui::Color ground = ui::Color::rgb(247, 247, 250);
        setBackgroundColor(ground);
        contentView()->setBackgroundColor(ground);
        const ui::Color line = ui::Color::rgb(221, 221, 221);
        _top = new ui::View(ui::Rect(), contentView());
        _top->setBackgroundColor(line);
        _bottom = new ui::View(ui::Rect(), contentView());
        _bottom->setBackgroundColor(line);
    }
    // The controller has a single caption label and lends it to whichever header is shown, so the
    // label may arrive here as the child of another header and is moved over.
    void showLabel(ui::Label *label)
    {
        if (label && label->superview() != contentView())
            contentView()->addSubview(label);
        _label = label;
        setNeedsLayout();
    }
    void layoutSubviews() override
    {
        ui::TableViewHeaderFooterView::layoutSubviews();
        const ui::Rect b = contentView()->bounds();
        _top->setFrame(ui::Rect(0, 0, b.width(), 0.5));
        _bottom->setFrame(ui::Rect(0, b.height() - 0.5, b.width(), 0.5));
        // The label may have moved to another header since showLabel. Laying it out from here
        // would then give it this header's size.
        if (_label && _label->superview() == contentView())
            _label->setFrame(ui::Rect(15, 0, b.width() - 15, b.height()));
    }

private:
    ui::View *_top = nullptr;
    ui::View *_bottom = nullptr;
    // A guarded pointer, because the label can be destroyed or replaced while this header waits
    // for reuse.
    QPointer<ui::Label> _label;
};

}  // namespace

SelContactViewController::SelContactViewController(QObject *parent)
    : SearchBaseViewController(parent)
{ }

SelContactViewController::~SelContactViewController()
{
    // The table may outlive this object for a while, so it must not keep pointers to a destroyed
    // data source and delegate.
    if (_indexTableView) {
        _indexTableView->setDataSource(nullptr);
        _indexTableView->setDelegate(nullptr);
    }
    // The sheet was made without a parent, so it is removed here if it still exists.
    if (_sendView)
        _sendView->deleteLater();
    // Made on first use and lent to the header: one no header took is still this screen's.
    if (_nameLabel && !_nameLabel->parent())
        delete _nameLabel.data();
}

// Has to run before viewDidLoad, which replaces a total of 0 with the coupon's count just once.
// Null options leave the fields as they are.
void SelContactViewController::takeOptions(const sys::DictionaryPtr &options)
{
    if (!options)
        return;
    const sys::Value o(options);
    _totalCount = o[QStringLiteral("totalCount")].toInt();
    _recvCount = o[QStringLiteral("recvCount")].toInt();
    _money = o[QStringLiteral("money")].toInt();
    // The web page names the link "detailUrl", the coupon form "couponUrl".
    const QString url = o[QStringLiteral("couponUrl")].toString();
    _couponUrl = url.isEmpty() ? o[QStringLiteral("detailUrl")].toString() : url;
    // Turns a null string into an empty one, so later users of the link get a non-null string.
    if (_couponUrl.isNull())
        _couponUrl = QStringLiteral("");
    _dicCouponInfo = o[QStringLiteral("dicCouponInfo")].dictionary();
}

void SelContactViewController::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    setBackArrow();
    // Only a total of 0 is replaced: with a coupon "count" of 20 the batch becomes 20, while a
    // total of 5 stays 5.
    if (_totalCount == 0 && _dicCouponInfo)
        _totalCount = sys::Value(_dicCouponInfo)[QStringLiteral("count")].toInt();
    ZQIMManager *facade = ContactListHelper::imManager();
    _studentList = ContactListHelper::userContacts(facade->getMyStudentContacts());
    _groupList = ContactListHelper::groupContacts(facade->getMyGroups());
    _headDic = ContactListHelper::headDic(_studentList);
    QStringList titles = _headDic->keys();
    // The icon title stands for section 0, the group row. The rest of the class relies on it being
    // first after sorting, since students are looked up from section 1 on.
    titles.prepend(ContactListHelper::kSearchIconTitle);
    _titles = ContactListHelper::sortedTitles(titles);
    // Stored apart from the label, so a label made later shows the same count.
    _nameText = sys::format(kStudentsFormat, qint64(_studentList.size()));
    nameLabel()->setText(_nameText);

    setRightString([this](QObject *) { onSendCouponAction(); }, kConfirmTitle);
    _indexTableView = SelContactListHelper::makePickerTable(this, this, this);
    // The header type is registered before the table loads, because viewForHeaderInSection casts
    // whatever comes back for this identifier to SelContactHeader.
    _indexTableView->registerHeaderFooter(
        kHeaderIdentifier, [] { return new SelContactHeader(kHeaderIdentifier); });
    _helper = new SelContactListSearchHelper(nullptr, this);
    _helper->setSelectedCallback([this](const sys::Value &item) { openSearchResult(item); });
    setSearchHelper(_helper);
    // Last, when the titles, the student groups and the registered types that the data source
    // methods need are all in place.
    _indexTableView->reloadData();
}

ui::Label *SelContactViewController::nameLabel()
{
    if (!_nameLabel) {
        _nameLabel = new ui::Label(ui::Rect());
        _nameLabel->setTextAlignment(ui::TextAlignment::Left);
        _nameLabel->setBackgroundColor(ui::Color::clear());
        _nameLabel->setFont(ui::Font::system(13));
        _nameLabel->setTextColor(UIColorQuillet::zq_colorWithARGB(0x6D6D6D));
        // A header that took the caption away with it leaves the count to show again.
        _nameLabel->setText(_nameText.isEmpty() ? QStringLiteral("我的学生") : _nameText);
    }
    return _nameLabel;
}

QList<qint64> SelContactViewController::selectedIds() const
{
    QList<qint64> ids;
    for (const Chosen &chosen : _dicSelectedContacts)
        ids.append(chosen.id);
    return ids;
}

bool SelContactViewController::isSelected(qint64 contactId) const
{
    // Compared by id, not by object, so an entry from the search list and one from the index table
    // count as the same student.
    return std::any_of(_dicSelectedContacts.begin(), _dicSelectedContacts.end(),
        [contactId](const Chosen &chosen) { return chosen.id == contactId; });
}

// Returns true only when the selection changed, which tells the callers whether a row needs
// redrawing. An entry that is no contact changes nothing.
bool SelContactViewController::toggleStudent(const sys::Value &student)
{
    const auto contact = ContactListHelper::contactOf(student);
    if (!contact)
        return false;
    const qint64 id = contact->getContactId();
    // Looked for before the limit is checked, so a chosen student can still be dropped when the
    // batch is full.
    for (qsizetype i = 0; i < _dicSelectedContacts.size(); ++i) {
        if (_dicSelectedContacts.at(i).id == id) {
            _dicSelectedContacts.removeAt(i);
            return true;
        }
    }
    // With a total of 5 and 3 received, 2 may be chosen and the third tap shows the hint. A
    // remaining count of 0 refuses the first one already.
    if (qint64(_dicSelectedContacts.size())
        >= SelContactListHelper::remainingCount(_totalCount, _recvCount)) {
        UIViewControllerHUD::showHint(
            this, SelContactListHelper::kLimitHint, SelContactListHelper::kHintOffset);
        return false;
    }
    _dicSelectedContacts.append({id, student});
    return true;
}

QList<sys::Value> SelContactViewController::studentsUnder(int section) const
{
    // value() gives an empty title for a section out of range, where at() would assert.
    return ContactListHelper::entriesUnder(_headDic, _titles.value(section));
}

ui::IndexPath SelContactViewController::indexPathOfStudent(qint64 contactId) const
{
    // Starts at 1, as section 0 holds the group row and no student. Callers must check for the
    // section of -1 that means not found.
    for (int section = 1; section < int(_titles.size()); ++section) {
        const QList<sys::Value> students = studentsUnder(section);
        for (int row = 0; row < int(students.size()); ++row) {
            const auto contact = ContactListHelper::contactOf(students.at(row));
            if (contact && contact->getContactId() == contactId)
                return ui::IndexPath{section, row};
        }
    }
    return ui::IndexPath{-1, -1};
}

QList<sys::Value> SelContactViewController::searchListWithStr(const QString &text)
{
    SearchBaseViewController::searchListWithStr(text);
    // Only the students are searched; groups are reached through the row in section 0.
    return ContactListHelper::searchContacts({&_studentList}, text);
}

void SelContactViewController::openSearchResult(const sys::Value &item)
{
    // The search is closed first, even if the tap then changes nothing, so the index table is in
    // view for the redraw and scroll below.
    if (ZQSearchDisplayController *controller = searchController())
        controller->setActive(false, false);
    const auto contact = ContactListHelper::contactOf(item);
    if (!contact || !toggleStudent(item))
        return;
    const ui::IndexPath path = indexPathOfStudent(contact->getContactId());
    if (path.section < 0 || !_indexTableView)
        return;
    // The search result toggled the selection without touching the index table, so the student's
    // row there is rebuilt to show the new tick.
    _indexTableView->reloadRowsAtIndexPaths({path}, ui::TableView::RowAnimation::None);
    _indexTableView->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Middle, true);
}

void SelContactViewController::openGroupPicker()
{
    ui::NavigationController *nav = navigationController();
    // Checked before the picker is created, so none is left without an owner.
    if (!nav)
        return;
    auto *groups = new SelGroupViewController;
    groups->setDicCouponInfo(_dicCouponInfo);
    groups->setMoney(_money);
    groups->setCouponUrl(_couponUrl);
    groups->setTitle(kGroupPickerTitle);
    nav->pushViewController(groups, true);
}

void SelContactViewController::onSendCouponAction()
{
    if (_dicSelectedContacts.isEmpty()) {
        UIViewControllerHUD::showHint(this, kTitle, SelContactListHelper::kHintOffset);
        return;
    }
    QStringList names;
    QList<std::shared_ptr<ZQContactInfoProtocol>> recipients;
    for (const Chosen &chosen : _dicSelectedContacts) {
        const auto contact = ContactListHelper::contactOf(chosen.contact);
        // Skipping here keeps names and recipients in step, so the count in the sheet's text
        // matches the number of contacts handed to the sending.
        if (!contact)
            continue;
        names.append(contact->getContactName());
        recipients.append(contact);
    }
    // The last sheet is passed in to be replaced, so this screen keeps at most one.
    _sendView = SelContactListHelper::showSendSheet(this, _sendView,
        SelContactListHelper::faceValue(_money, _dicCouponInfo),
        SelContactListHelper::recipientsText(names), _couponUrl, recipients);
}

int SelContactViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_titles.size());
}

int SelContactViewController::numberOfRowsInSection(ui::TableView *table, int section)
{
    // Only the index table is served from here; another table gets no rows.
    if (table != _indexTableView)
        return 0;
    if (section == 0)
        return 1;
    const int count = int(studentsUnder(section).size());
    sys::logInfo("contacts", "[keyStr:%@],[count:%lu]", _titles.value(section), qint64(count));
    return count;
}

ui::TableViewCell *SelContactViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Used below without a null check: makePickerTable must have registered ContactsCell under
    // this identifier.
    auto *cell = qobject_cast<ContactsCell *>(
        table->dequeueReusableCell(SelContactListHelper::kCellIdentifier, indexPath));
    if (indexPath.section == 0) {
        // Cells are reused between sections, so the student a cell showed before is cleared and
        // its tick hidden. Student rows show the tick again further down.
        cell->setObject(sys::Value());
        cell->photoImageView()->setImage(ui::Image::named(kGroupRowImage));
        cell->nameLbl()->setText(kGroupRowName);
        cell->selectImageView()->setHidden(true);
        return cell;
    }
    const QList<sys::Value> students = studentsUnder(indexPath.section);
    // A row beyond the current students is logged and its cell returned unfilled, rather than
    // reading past the list.
    if (indexPath.row >= int(students.size())) {
        sys::logError("contacts", "error:[keyStr:%@],[count:%lu],[row:%ld]",
            _titles.value(indexPath.section), qint64(students.size()), qint64(indexPath.row));
        return cell;
    }
    const sys::Value student = students.at(indexPath.row);
    const auto contact = ContactListHelper::contactOf(student);
    cell->setObject(student);
    cell->selectImageView()->setHidden(false);
    if (contact) {
        UIImageViewAliyun::setAliyunImageWithURL(cell->photoImageView(),
            contact->getContactAvatar(), ui::Image::named(ContactListHelper::kAvatarPlaceholder),
            ui::Size(ContactsCell::kPhotoSide, ContactsCell::kPhotoSide));
        cell->nameLbl()->setText(contact->getContactName());
    }
    // Worked out from the chosen list each time, so a reused cell never keeps the tick of the
    // student it showed before.
    const bool chosen = contact && isSelected(contact->getContactId());
    cell->selectImageView()->setImage(ui::Image::named(
        chosen ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    return cell;
}

QStringList SelContactViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _titles;
}

int SelContactViewController::sectionForSectionIndexTitle(
    ui::TableView *, const QString &, int index)
{
    // The index shows the very titles that make the sections, so position and section number are
    // the same.
    return index;
}

double SelContactViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double SelContactViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    // A single caption stands above the whole student list. The sections after 1 follow without a
    // header, and viewForHeaderInSection makes the same choice.
    return section == 1 ? kHeaderHeight : 0;
}

double SelContactViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

ui::View *SelContactViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (section != 1)
        return nullptr;
    // SelContactHeader has no Q_OBJECT, so qobject_cast is no option. The static cast is right
    // only while this identifier is registered with that class.
    auto *header = static_cast<SelContactHeader *>(
        table->dequeueReusableHeaderFooterView(kHeaderIdentifier));
    header->showLabel(nameLabel());
    return header;
}

void SelContactViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        openGroupPicker();
        return;
    }
    // value() yields an empty item for a row out of range instead of asserting.
    const sys::Value student = studentsUnder(indexPath.section).value(indexPath.row);
    if (!toggleStudent(student))
        return;
    const auto contact = ContactListHelper::contactOf(student);
    // The tick is changed on the cell itself, without a reload. The table may have no cell for the
    // row, and then cellForRowAtIndexPath sets the image when the row is next built.
    auto *cell = qobject_cast<ContactsCell *>(table->cellForRowAtIndexPath(indexPath));
    if (cell && contact)
        cell->selectImageView()->setImage(
            ui::Image::named(isSelected(contact->getContactId()) ? SimpleSelectCell::kSelectedImage
                                                                 : SimpleSelectCell::kSelectImage));
}
