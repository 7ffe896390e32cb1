/*
 * Drives a four-section table from three stores: the bundled task list, the last server data and
 * the local edits. initBase registers the cell factories and the keyboard observers; setInfo then
 * stores a server answer, fills in local texts that have no entry yet and reloads. While the user
 * types, textViewDidChange writes the text into the local data, remembers the edited cell and
 * resizes its row, and heightForRowAtIndexPath reads that remembered cell. Picture taps, invite
 * buttons and keyboard heights leave through callbacks, so the owner decides what they lead to.
 */
#include "institution/InitTaskTableViewHelper.h"

#include "api/NSDictionaryJsonObject.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectTextView.h"
#include "institution/InitTaskEditTextCell.h"
#include "institution/InitTaskInviteCell.h"
#include "institution/InitTaskSectionView.h"
#include "institution/InitTaskSetLogoCell.h"
#include "institution/InitTaskTeacherCell.h"
#include "kit/ZQBGButton.h"
#include "sys/Bundle.h"
#include "sys/PropertyList.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"

#include <QRegularExpression>

#include <limits>

namespace {

constexpr double kInitTaskHeaderHeight = 40;
constexpr double kInitTaskLogoRowHeight = 110;
constexpr double kInitTaskTextRowHeight = 50;
constexpr double kInitTaskTeacherRowHeight = 80;
constexpr double kInitTaskTextRowPadding = 20;
constexpr double kInitTaskTeacherLineInset = 15;

// The height of the keyboard's bounds from the platform's "{{x, y}, {w, h}}" text.
double initTaskKeyboardHeight(const sys::Notification &notification)
{
    // Only the fourth number is captured, so "{{0, 0}, {320, 216}}" yields 216. Text of another
    // shape, or a missing entry, yields 0, which the owner receives just like a hidden keyboard.
    static const QRegularExpression rect(
        QStringLiteral(R"(\{\s*\{[^}]*\}\s*,\s*\{\s*[-0-9.eE]+\s*,\s*([-0-9.eE]+)\s*\}\s*\})"));
    const QRegularExpressionMatch m
        = rect.match(notification.userInfo[ui::Keyboard::kBoundsKey].toString());
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

}  // namespace

InitTaskTableViewHelper::InitTaskTableViewHelper(ui::TableView *tableView, QObject *parent)
    : TableViewBaseHelper(tableView, parent)
{ }

InitTaskTableViewHelper::~InitTaskTableViewHelper()
{
    // Both keyboard handlers registered in initBase capture this, so they have to be gone before
    // the object is.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void InitTaskTableViewHelper::initBase()
{
    TableViewBaseHelper::initBase();
    ui::TableView *table = tableView();
    table->setTableFooterView(new ui::View);
    // The tap is attached in the factory, which runs when a cell is made, and not in
    // cellForRowAtIndexPath, which runs again for reused cells and would stack up one recognizer
    // after another.
    table->registerCell(InitTaskSetLogoCell::kReuseIdentifier, [this] {
        auto *cell = new InitTaskSetLogoCell;
        auto *tap = new ui::TapGesture(cell);
        tap->addTarget(this, [this](ui::GestureRecognizer *) { logoImgViewTaped(); });
        cell->logoImgView()->setUserInteractionEnabled(true);
        cell->logoImgView()->addGestureRecognizer(tap);
        return cell;
    });
    table->registerCell(InitTaskEditTextCell::kReuseIdentifier, [this] {
        auto *cell = new InitTaskEditTextCell;
        // Makes this helper the delegate of both text rows; the callbacks tell them apart by the
        // tag that cellForRowAtIndexPath sets.
        cell->textView()->setDelegate(this);
        return cell;
    });
    table->registerCell(InitTaskTeacherCell::kReuseIdentifier, [] {
        auto *cell = new InitTaskTeacherCell;
        // Once per cell: every call adds one more line.
        UIViewBorders::addBottomBorderWithHeight(cell, 0.5, ui::Color::rgb(221, 221, 221),
            kInitTaskTeacherLineInset, kInitTaskTeacherLineInset, 0);
        return cell;
    });
    table->registerCell(InitTaskInviteCell::kReuseIdentifier, [this] {
        auto *cell = new InitTaskInviteCell;
        for (ZQBGButton *button : {cell->quickInviteButton(), cell->inviteButton()}) {
            if (!button)
                continue;
            // Both buttons share one handler that passes the pressed button on, so the receiver
            // has to look at the button's tag to know which invitation was asked for.
            button->addTarget(
                this,
                [this](
                    ui::Control *sender) { inviteButtonSelect(static_cast<ui::Button *>(sender)); },
                ui::Control::kTouchUpInside);
        }
        return cell;
    });
    table->registerHeaderFooter(
        InitTaskSectionView::kReuseIdentifier, [] { return new InitTaskSectionView; });
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &n) { keyboardWillShow(n); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr,
        [this](const sys::Notification &) { keyboardWillHide(); });
}

sys::ArrayPtr InitTaskTableViewHelper::stableDataList()
{
    // A missing or unreadable list is cached as an empty array. The file is therefore tried once,
    // and callers can count the result without a null check.
    if (!_stableDataList) {
        const QString path = sys::Bundle::pathForResource(kStableDataResource, "plist");
        _stableDataList = path.isEmpty() ? nullptr : sys::PropertyList::readFile(path).array();
        if (!_stableDataList)
            _stableDataList = sys::Array::create();
    }
    return _stableDataList;
}

sys::Value InitTaskTableViewHelper::stableEntry(int section)
{
    const sys::ArrayPtr list = stableDataList();
    // A section without an entry gives a null value instead of an out-of-range access, so a short
    // list still lets its cells and headers be filled.
    return section >= 0 && section < list->count() ? list->at(section) : sys::Value();
}

sys::DictionaryPtr InitTaskTableViewHelper::localData()
{
    if (!_localData)
        _localData = sys::Dictionary::create();
    return _localData;
}

QString InitTaskTableViewHelper::localImgPath()
{
    return localData()->value(kLocalImgPathKey).toString();
}

QString InitTaskTableViewHelper::introText()
{
    return localData()->value(kJianJieKey).toString();
}

QString InitTaskTableViewHelper::tagText()
{
    return localData()->value(kBiaoQianKey).toString();
}

void InitTaskTableViewHelper::setInfo(const sys::Value &data)
{
    const sys::DictionaryPtr dictionary = data.dictionary();
    _serverData = dictionary ? dictionary->mutableCopy() : sys::Dictionary::create();
    // The test is for the key and not for its content: a text edited down to nothing still has its
    // entry and is not seeded again. After the first call both keys exist, so later server answers
    // leave the local texts alone.
    for (const QString &key : {kJianJieKey, kBiaoQianKey}) {
        if (!localData()->contains(key)) {
            localData()->set(
                key, NSDictionaryJsonObject::stringValueForKey(_serverData, key, QString("")));
        }
    }
    tableView()->reloadData();
}

void InitTaskTableViewHelper::setLocalLogoImgPath(const QString &path)
{
    localData()->set(kLocalImgPathKey, path);
    // Reloading this one row is enough, because cellForRowAtIndexPath hands the local data to the
    // logo cell again and the new path then wins over the server's picture.
    tableView()->reloadRowsAtIndexPaths(
        {ui::IndexPath::forRow(0, LogoSection)}, ui::TableView::RowAnimation::Automatic);
}

QString InitTaskTableViewHelper::getTextViewTextByKey(const QString &key)
{
    // The seeded entry may be an empty string, so the choice depends on content here, unlike in
    // setInfo, where the presence of the key decides.
    const QString local = NSDictionaryJsonObject::stringValueForKey(localData(), key, QString(""));
    return !local.isEmpty()
        ? local
        : NSDictionaryJsonObject::stringValueForKey(_serverData, key, QString(""));
}

bool InitTaskTableViewHelper::isSectionDone(int section) const
{
    // Done marks come from the server data alone. Before the first setInfo every section is open,
    // and a local edit does not change its header until a later answer contains it.
    if (!_serverData)
        return false;
    switch (section) {
    case LogoSection:
        // For the logo the presence of the key decides, whatever its value; the texts are judged
        // by type and the teachers by a flag of their own.
        return _serverData->contains(kLogoKey);
    case IntroductionSection:
    case TagsSection: {
        // A text or a number counts, an empty text included.
        const sys::Value value
            = _serverData->value(section == IntroductionSection ? kJianJieKey : kBiaoQianKey);
        return value.isString() || value.isNumber();
    }
    case TeachersSection:
        return _serverData->value(kInviteTeacherKey).toBool(false);
    default:
        return false;
    }
}

void InitTaskTableViewHelper::logoImgViewTaped()
{
    // Rows refuse selection through willSelectRowAtIndexPath, so the picture's tap builds the
    // section and row entry itself and sends it through the ordinary select callback.
    if (const SelectCallback callback = selectCallback())
        callback(sys::Dictionary::create({{"section", LogoSection}, {"row", 0}}));
}

void InitTaskTableViewHelper::inviteButtonSelect(ui::Button *button)
{
    if (_inviteTeacherCallback)
        _inviteTeacherCallback(button);
}

int InitTaskTableViewHelper::numberOfSectionsInTableView(ui::TableView *)
{
    return 4;
}

int InitTaskTableViewHelper::numberOfRowsInSection(ui::TableView *, int section)
{
    if (section != TeachersSection)
        return 1;
    // Once the invitation task is done the section keeps its header but has no rows. Until then it
    // has one row per teacher plus the invite row: three teachers give four rows, and no server
    // data gives one.
    if (isSectionDone(TeachersSection))
        return 0;
    const sys::ArrayPtr teachers = _serverData ? _serverData->value(kTeachersKey).array() : nullptr;
    return int(teachers ? teachers->count() : 0) + 1;
}

ui::TableViewCell *InitTaskTableViewHelper::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case LogoSection: {
        auto *cell = static_cast<InitTaskSetLogoCell *>(
            tableView->dequeueReusableCell(InitTaskSetLogoCell::kReuseIdentifier, indexPath));
        cell->setLocalInfo(localData(), _serverData, stableEntry(LogoSection));
        return cell;
    }
    case IntroductionSection:
    case TagsSection: {
        auto *cell = static_cast<InitTaskEditTextCell *>(
            tableView->dequeueReusableCell(InitTaskEditTextCell::kReuseIdentifier, indexPath));
        cell->setInfo(stableEntry(indexPath.section));
        ZQObjectTextView *text = cell->textView();
        // The tag carries the section number. textViewDidBeginEditing turns it back into an index
        // path and textViewDidChange uses it to choose the local key, so it must be set on each
        // reuse.
        text->setTag(indexPath.section);
        text->setText(getTextViewTextByKey(
            indexPath.section == IntroductionSection ? kJianJieKey : kBiaoQianKey));
        // textViewDidChange unpacks this with a cast to exactly the same QPointer type; storing a
        // different type here would make that cast return null and the edited cell would be lost.
        text->setObject(QPointer<InitTaskEditTextCell>(cell));
        return cell;
    }
    default:
        break;
    }
    const sys::ArrayPtr teachers = _serverData ? _serverData->value(kTeachersKey).array() : nullptr;
    // Has to agree with numberOfRowsInSection: with three teachers, rows 0 to 2 are teachers and
    // row 3 falls through to the invite cell.
    if (teachers && indexPath.row < teachers->count()) {
        auto *cell = static_cast<InitTaskTeacherCell *>(
            tableView->dequeueReusableCell(InitTaskTeacherCell::kReuseIdentifier, indexPath));
        cell->setInfo(teachers->at(indexPath.row));
        return cell;
    }
    return tableView->dequeueReusableCell(InitTaskInviteCell::kReuseIdentifier, indexPath);
}

double InitTaskTableViewHelper::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case LogoSection:
        return kInitTaskLogoRowHeight;
    case IntroductionSection:
    case TagsSection: {
        // Until a text has been edited the row keeps its fixed height of 50. Afterwards it follows
        // the text view, so one 46 high makes a row of 66. The pointers are weak and turn null if
        // the cell is deleted, which brings the fixed height back.
        const InitTaskEditTextCell *edited
            = indexPath.section == IntroductionSection ? _introCell : _tagsCell;
        return edited ? edited->textView()->frame().height() + kInitTaskTextRowPadding
                      : kInitTaskTextRowHeight;
    }
    default:
        return kInitTaskTeacherRowHeight;
    }
}

double InitTaskTableViewHelper::estimatedHeightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // Indexed by section number, so the order must match the Section enum.
    static const double estimates[] = {kInitTaskLogoRowHeight, kInitTaskTextRowHeight,
        kInitTaskTextRowHeight, kInitTaskTeacherRowHeight};
    return indexPath.section >= 0 && indexPath.section < 4 ? estimates[indexPath.section]
                                                           : kInitTaskTextRowHeight;
}

double InitTaskTableViewHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return kInitTaskHeaderHeight;
}

double InitTaskTableViewHelper::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

ui::View *InitTaskTableViewHelper::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    auto *header = static_cast<InitTaskSectionView *>(
        tableView->dequeueReusableHeaderFooterView(InitTaskSectionView::kReuseIdentifier));
    header->setInfo(stableEntry(section), isSectionDone(section));
    return header;
}

void InitTaskTableViewHelper::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
}

void InitTaskTableViewHelper::textViewDidBeginEditing(ui::TextView *textView)
{
    const ui::IndexPath row = ui::IndexPath::forRow(0, textView->tag());
    tableView()->scrollToRowAtIndexPath(row, ui::TableView::ScrollPosition::Bottom, true);
}

bool InitTaskTableViewHelper::shouldChangeTextInRange(
    ui::TextView *textView, const ui::TextRange &, const QString &replacement)
{
    // The return key closes the keyboard; its line break still goes into the text.
    if (replacement == QLatin1String("\n"))
        textView->resignFirstResponder();
    return true;
}

void InitTaskTableViewHelper::textViewDidChange(ui::TextView *textView)
{
    auto *text = qobject_cast<ZQObjectTextView *>(textView);
    if (!text)
        return;
    // The local copy must outlive the lines below, because any_cast on its address returns a
    // pointer into it and not a value of its own.
    const std::any object = text->object();
    const auto *cellRef = std::any_cast<QPointer<InitTaskEditTextCell>>(&object);
    InitTaskEditTextCell *cell = cellRef ? cellRef->data() : nullptr;
    if (text->tag() == IntroductionSection) {
        // Runs before the text is read back, so the local data takes what the limiter leaves and
        // not the raw input. The tags have no such step.
        text->limitMaxNum(kIntroductionLimit, true);
        localData()->set(kJianJieKey, text->text());
        _introCell = cell;
    } else if (text->tag() == TagsSection) {
        localData()->set(kBiaoQianKey, text->text());
        _tagsCell = cell;
    } else {
        return;
    }
    const ui::Rect frame = text->frame();
    const double fits
        = text->sizeThatFits(ui::Size(frame.width(), std::numeric_limits<double>::max())).height();
    // The new frame is set between beginUpdates and endUpdates because closing the block makes the
    // table ask for row heights again, and heightForRowAtIndexPath reads this very frame. The cell
    // is not reloaded, so typing goes on undisturbed. The cell pointer must already be stored by
    // then, and equal heights skip the work.
    if (fits != frame.height()) {
        tableView()->beginUpdates();
        text->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), fits));
        tableView()->endUpdates();
    }
}

void InitTaskTableViewHelper::keyboardWillShow(const sys::Notification &notification)
{
    if (_updateBottomConstantCallback)
        _updateBottomConstantCallback(initTaskKeyboardHeight(notification));
}

void InitTaskTableViewHelper::keyboardWillHide()
{
    // Zero takes back the space that keyboardWillShow asked for.
    if (_updateBottomConstantCallback)
        _updateBottomConstantCallback(0);
}
