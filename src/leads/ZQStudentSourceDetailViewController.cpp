/*
 * Shows one lead as label-and-text rows whose set depends on its kind, with a footer of actions
 * below. Rows are first laid out from the lead handed over by the opener; each appearance then
 * requests the detail, and the answer sets the kind, rebuilds the rows, fills them by position and
 * replaces the footer. Rows and values are two parallel lists tied together by _type, so a change
 * to one needs the same change in the other. The key must be known by the time the view loads,
 * because the read mark and the request both use it.
 */
#include "leads/ZQStudentSourceDetailViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "common/NSDateCategory.h"
#include "framework/UIButtonUIButtonExt.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQBaseTableViewCell.h"
#include "leads/CoreDataManager.h"
#include "leads/SourceStudentDetailCell.h"
#include "leads/ZQReplyCallManager.h"
#include "shell/ViewControllerManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {
constexpr double kDetailFootSide = 15;
constexpr double kDetailFootTop = 20;
constexpr double kDetailFootGap = 10;
constexpr double kDetailButtonHeight = 44;
// 10 below the button, which ends at 20 + 44 = 64; the notice ends at 90 and fits the 110-point
// footer for unregistered students.
constexpr double kDetailNoticeTop = 74;
constexpr double kDetailNoticeHeight = 16;
constexpr float kDetailIconGap = 8;
constexpr qint64 kDetailStudentRole = 2;
const QString kDetailSettingsCellId = QStringLiteral("ZQStudentSourceDetailSettingsCell");

using NSDictionaryJsonObject::stringValueForKey;

// A text that the answer may leave blank (missing, null or only white space).
QString detailFilledText(const sys::Value &detail, const QString &key, const QString &placeholder)
{
    const QString text = stringValueForKey(detail, key, QString());
    return NSStringutils::isBlankString(sys::Value(text)) ? placeholder : text;
}

// Milliseconds since 1970 as "yyyy.MM.dd HH:mm"; none when missing or 0 (which would read as
// the first day of 1970).
QString detailTimeText(const sys::Value &detail, const QString &key)
{
    // Text that is no number also converts to 0 and so counts as missing. The result is then a
    // null string, which callers test with isNull; 90000 would be passed on as 90 seconds.
    const double ms = stringValueForKey(detail, key, QString()).toDouble();
    if (ms == 0)
        return QString();
    return NSDateCategory::strFromDate(ms / 1000, ZQStudentSourceDetailViewController::kTimeFormat);
}

// Decides by label, and both the cell and the height methods ask here, so that a row can't get one
// kind's cell with the other's height.
bool detailUsesLongRow(const QString &name)
{
    return name == ZQStudentSourceDetailViewController::kDescriptionRow
        || name == ZQStudentSourceDetailViewController::kStudentMsgRow;
}
}  // namespace

ZQStudentSourceDetailViewController::ZQStudentSourceDetailViewController(QObject *parent)
    : BaseViewController(parent), _dataArr(sys::Array::create())
{
    // Gives the screen a valid row set from the start. No lead is set yet, so the lead's own texts
    // are empty; since setModel doesn't rebuild the rows, an opener has to call setModel before
    // setType for them to appear.
    setType(StudentSourceModel::kTypePhoneCall);
}

ZQStudentSourceDetailViewController::~ZQStudentSourceDetailViewController()
{
    // The table may be gone already, which the QPointer shows; if it is still alive it must not
    // call back into this object.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ZQStudentSourceDetailViewController::setType(qint64 type)
{
    _type = type;
    initData();
}

// Builds a new array of row dictionaries for _type, with the lead's values where it has them and a
// placeholder or empty text for what the detail has to supply. A kind other than phone call and
// trial booking gets the nine-row set. The order of labels here is the order in which
// valuesOfDetail returns its texts.
void ZQStudentSourceDetailViewController::initData()
{
    const QString typeName = _model ? _model->typeName : QString();
    const QString name = _model ? _model->name : QString();
    const QString mobile = _model ? _model->mobile : QString();
    const QString statusName = _model ? _model->statusName : QString();
    QList<QPair<QString, QString>> rows;
    if (_type == StudentSourceModel::kTypePhoneCall) {
        rows = {{kSourceRow, typeName}, {kSourcePageRow, kUnfilledText}, {kMobileRow, mobile},
            {kCallTimeRow, kUnfilledText}};
    } else if (_type == StudentSourceModel::kTypeTrialBooking) {
        rows = {{kSourceRow, typeName}, {kSourcePageRow, kUnfilledText}, {kMobileRow, mobile},
            {kRecommendTimeRow, kUnfilledText}, {kStudentMsgRow, QString("")}};
    } else {
        rows = {{kSourceRow, typeName}, {kNameRow, name}, {kMobileRow, mobile},
            {kPriceRow, kUnfilledText}, {kLessonWayRow, kUnfilledText},
            {kAddressRow, kUnfilledText}, {kLessonTimeRow, kUnfilledText},
            {kDescriptionRow, kUnfilledText}, {kStatusRow, statusName}};
    }
    _dataArr = sys::Array::create();
    for (const auto &[label, info] : rows) {
        _dataArr->append(sys::Dictionary::create(
            {{kRowNameKey, label}, {kRowInfoKey, info.isNull() ? QString("") : info}}));
    }
}

void ZQStudentSourceDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // The lead's key wins over one given through setKey, which counts when there is no lead. The
    // mark is written at once, before the detail is requested, so it doesn't depend on an answer.
    if (_model)
        _key = _model->key;
    CoreDataManager::addReadedArticleWithId(
        _key, _model ? QString::number(_model->type) : QStringLiteral("0"));

    auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped);
    view()->addSubview(table);
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(ui::Color::clear());
    table->setDataSource(this);
    table->setDelegate(this);
    // Must be set before buildFootView, which returns without a footer while there is no table.
    _tableView = table;
    buildFootView(kFirstFooterHeight, false, false);
    table->reloadData();
}

void ZQStudentSourceDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    view()->endEditing(true);
    requestServer();
}

void ZQStudentSourceDetailViewController::requestServer()
{
    APIInstitutionWrapper::dataSourceOfStudentDetailWithKey(
        _key, [this](const HTTPRequestPtr &, const sys::Value &data) { updateData(data); },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

// Returns the texts in the row order of initData for the current _type, so the type has to be set
// first. The counts match at 5 for a trial booking and 9 for the last set; a phone call yields 4,
// or 3 without a call time.
QStringList ZQStudentSourceDetailViewController::valuesOfDetail(const sys::Value &detail)
{
    const QString typeName = stringValueForKey(detail, QStringLiteral("typeName"), kUnfilledText);
    const QString mobile = detailFilledText(detail, QStringLiteral("mobile"), kUnfilledText);
    const QString sourcePage
        = stringValueForKey(detail, QStringLiteral("sourcePage"), kUnfilledText);
    if (_type == StudentSourceModel::kTypePhoneCall) {
        const QString callTime = detailTimeText(detail, QStringLiteral("callTime"));
        if (callTime.isNull())
            return {typeName, sourcePage, mobile};
        return {typeName, sourcePage, mobile, callTime};
    }
    if (_type == StudentSourceModel::kTypeTrialBooking) {
        // Unlike a phone call's, this row stays when the time is missing and shows the
        // placeholder, because the message after it is matched by position.
        const QString recommendTime = detailTimeText(detail, QStringLiteral("recommendTime"));
        return {typeName, sourcePage, mobile,
            recommendTime.isNull() ? kUnfilledText : recommendTime,
            detailFilledText(detail, QStringLiteral("studentMsg"), kUnfilledText)};
    }
    return {typeName, detailFilledText(detail, QStringLiteral("name"), kUnfilledText), mobile,
        detailFilledText(detail, QStringLiteral("price"), kUnfilledText),
        detailFilledText(detail, QStringLiteral("lessonWay"), kUnfilledText),
        detailFilledText(detail, QStringLiteral("lessonAddress"), kUnfilledText),
        detailFilledText(detail, QStringLiteral("lessonTime"), kUnfilledText),
        detailFilledText(detail, QStringLiteral("description"), kUnfilledText),
        stringValueForKey(detail, QStringLiteral("statusName"), kUnfilledText)};
}

void ZQStudentSourceDetailViewController::updateData(const sys::Value &data)
{
    sys::DictionaryPtr detail
        = NSDictionaryJsonObject::dictionaryValueForKey(data, QStringLiteral("detail"));
    if (!detail)
        detail = sys::Dictionary::create();
    const sys::Value detailValue(detail);
    // A missing kind keeps the current one, but the rows are rebuilt all the same, since an
    // earlier answer without a call time may have cut the row that this one needs.
    const sys::Value kind = detail->value("type");
    // The answer's kind decides the rows; either way the values land on a fresh row set.
    if (kind.isNumber() || kind.isString())
        setType(
            NSDictionaryJsonObject::integerValueForKey(detailValue, QStringLiteral("type"), _type));
    else
        initData();
    _regest = NSDictionaryJsonObject::boolValueForKey(detailValue, QStringLiteral("regest"), false);
    _imNumber
        = NSDictionaryJsonObject::longLongValueForKey(detailValue, QStringLiteral("imNumber"), 0);
    const QStringList values = valuesOfDetail(detailValue);
    // Without a call time the kind-1 rows end before "拨打时间".
    while (_dataArr->count() > values.size())
        _dataArr->removeAt(_dataArr->count() - 1);
    // Indexing by i stays in range because the loop above only shortens the rows; a value list
    // longer than initData's rows would run past the end.
    for (qsizetype i = 0; i < values.size(); ++i)
        _dataArr->at(i).dictionary()->set(kRowInfoKey, values.at(i));
    updateFootView();
    // Without a table the filled rows simply stay in _dataArr, and viewDidLoad's reload shows
    // them.
    if (_tableView)
        _tableView->reloadData();
    _avatar = stringValueForKey(detailValue, QStringLiteral("avatar"), QString(""));
}

ui::Button *ZQStudentSourceDetailViewController::makeButton(
    const QString &title, const QString &imageName, const ui::Color &color)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::system(17));
    button->setImage(ui::Image::named(imageName));
    button->setBackgroundColor(color);
    button->setCornerRadius(4);
    return button;
}

// Replaces the whole footer in one of three forms: the call button alone before an answer, message
// and call side by side for a registered student, or call with a notice below. The height is
// passed in and isn't derived from the contents, so it must leave room for the chosen form.
void ZQStudentSourceDetailViewController::buildFootView(
    double height, bool registered, bool answered)
{
    if (!_tableView)
        return;
    const double w = view()->bounds().width();
    auto *foot = new ui::View(ui::Rect(0, 0, w, height));
    foot->setBackgroundColor(ui::Color::clear());
    ui::Button *call = makeButton(
        kCallBackTitle, QStringLiteral("ic_telephone"), UIColorQMConstant::zq_orange_800());
    foot->addSubview(call);
    call->addTarget(
        this, [this](ui::Control *) { callButtonAction(); }, ui::Control::kTouchUpInside);
    ui::Button *message = nullptr;
    ui::Label *notice = nullptr;
    if (!answered) {
        call->setFrame(ui::Rect(kDetailFootSide, kDetailFootTop, w - 40, kDetailButtonHeight));
    } else if (registered) {
        // 40 is the two side margins of 15 plus the gap of 10. At a width of 375 each button gets
        // 167.5: the message spans 15 to 182.5, the call 192.5 to 360.
        const double half = (w - 40) / 2;
        message = makeButton(
            kSendMessageTitle, QStringLiteral("ic_message"), UIColorQMConstant::zq_blue());
        foot->addSubview(message);
        message->setFrame(ui::Rect(kDetailFootSide, kDetailFootTop, half, kDetailButtonHeight));
        message->addTarget(
            this, [this](ui::Control *) { sendMessage(); }, ui::Control::kTouchUpInside);
        call->setFrame(ui::Rect(
            kDetailFootSide + half + kDetailFootGap, kDetailFootTop, half, kDetailButtonHeight));
    } else {
        call->setFrame(ui::Rect(
            kDetailFootSide, kDetailFootTop, w - 2 * kDetailFootSide, kDetailButtonHeight));
        notice = new ui::Label(ui::Rect(0, kDetailNoticeTop, w, kDetailNoticeHeight), foot);
        notice->setFont(ui::Font::system(13));
        notice->setTextColor(UIColorQMConstant::zq_gray_400());
        notice->setTextAlignment(ui::TextAlignment::Center);
        notice->setText(kUnregisteredNotice);
    }
    UIButtonUIButtonExt::imageBeforeTitle(call, kDetailIconGap);
    if (message)
        UIButtonUIButtonExt::imageBeforeTitle(message, kDetailIconGap);
    // The old footer is remembered before the member is overwritten, and is deleted after the
    // table has the new one. deleteLater puts the deletion off to the event loop, so a call that
    // is still using the old views can finish.
    ui::View *old = _footView;
    _footView = foot;
    _callButton = call;
    _messageButton = message;
    _noticeLabel = notice;
    _tableView->setTableFooterView(foot);
    if (old && old != foot)
        old->deleteLater();
}

void ZQStudentSourceDetailViewController::updateFootView()
{
    buildFootView(_regest ? kRegisteredFooterHeight : kUnregisteredFooterHeight, _regest, true);
}

void ZQStudentSourceDetailViewController::callButtonAction()
{
    ZQReplyCallManager::initWithTarget(this, _key);
}

void ZQStudentSourceDetailViewController::sendMessage()
{
    // The message button exists for registered students alone, but this method is public and can
    // be called without it.
    if (!_regest)
        return;
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        _imNumber, kDetailStudentRole, navigationController());
}

int ZQStudentSourceDetailViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_dataArr->count());
}

ui::TableViewCell *ZQStudentSourceDetailViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const sys::Value row = _dataArr->at(indexPath.row);
    const QString name = row[kRowNameKey].toString();
    const QString info = row[kRowInfoKey].toString();
    if (detailUsesLongRow(name)) {
        auto *cell
            = qobject_cast<SourceStudentDetailCell *>(tableView->dequeueReusableCellWithIdentifier(
                SourceStudentDetailCell::kReuseIdentifier));
        if (!cell)
            cell = new SourceStudentDetailCell;
        cell->setTitle(name, info);
        return cell;
    }
    auto *cell = qobject_cast<ZQBaseTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(kDetailSettingsCellId));
    // Looks that are the same for these rows are set once at creation; title, text and line vary
    // by row and are set below on each use, as a reused cell still holds those of its former row.
    if (!cell) {
        cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, kDetailSettingsCellId);
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setTitleFont(ui::Font::system(15));
        cell->setSubTitleFont(ui::Font::system(13));
        cell->setTitleColor(UIColorQMConstant::zq_gray_600());
        cell->setSubTitleColor(UIColorQMConstant::zq_gray_500());
        cell->setHaveArrow(false);
        cell->setLeftPadding(10);
        cell->setRightPadding(0);
        cell->setLineLeftPadding(10);
    }
    cell->setTitle(name);
    cell->setSubTitle(info);
    // No line under the last row: with 4 rows, indexes 0 to 2 get one and 3 doesn't.
    cell->setHaveLine(indexPath.row + 1 < _dataArr->count());
    return cell;
}

double ZQStudentSourceDetailViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    const sys::Value row = _dataArr->at(indexPath.row);
    // Long rows grow with their text, so the table has to be reloaded after a text changes, as
    // updateData does.
    if (detailUsesLongRow(row[kRowNameKey].toString()))
        return SourceStudentDetailCell::heightWithString(row[kRowInfoKey].toString());
    return kRowHeight;
}

double ZQStudentSourceDetailViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

double ZQStudentSourceDetailViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 1;
}
