/*
 * Drives a charge form whose answers live in one LevelSelectModel: levels 0 to 3 hold teacher,
 * course, lesson way and hours, and the kPriceKey entry holds the fee. A tapped row sets
 * _currentOpeLevel and opens the picker or the fee alert; pickerDidChoose stores the choice at
 * that level, and the autoSet methods then fill the levels below it down to the fee. Courses
 * arrive asynchronously and are cached by teacher ID, so the course row depends on that answer.
 * Choices and accepted fees are archived as a draft that viewDidLoad restores, and
 * createQRCodeAction asks for a payment URL once the form is complete.
 */
#include "signup/FacePayViewController.h"

#include "api/APIWrapper.h"
#include "api/Amount.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQFileManager.h"
#include "framework/LevelSelectModel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQParamsObject.h"
#include "framework/ZQPickerViewBlock.h"
#include "kit/ZQAlertTextView.h"
#include "signup/BasePickerViewHelper.h"
#include "signup/FacePayResultViewController.h"
#include "signup/FacePayTableViewHelper.h"
#include "signup/LessonWayExchangeModel.h"
#include "signup/PurchaseTeacherList.h"
#include "sys/Format.h"
#include "sys/KeyedArchive.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

// Counted in half hours, so the choices run from 0.5 to 6.0 hours.
constexpr int kFacePayHourChoices = 12;
constexpr qint64 kFacePayHalfHourMicros = 500'000;
constexpr qint64 kFacePayDefaultHourPrice = 100;

// Walks a draft's tree: only the form's model and value holders may appear in it, and plain
// values inside them.
bool facePayDraftIsPlain(const sys::Value &value, int depth = 0)
{
    // Bounds the recursion: deeper nesting is refused, and so is a holder that contains itself,
    // because the first false ends the whole walk.
    if (depth > 32)
        return false;
    if (value.isObject()) {
        const sys::ObjectPtr object = value.object();
        // The model may only be the root. One found deeper fails on the depth test instead of
        // falling through to the holder check.
        if (const auto model = std::dynamic_pointer_cast<LevelSelectModel>(object)) {
            return depth == 0 && facePayDraftIsPlain(sys::Value(model->list()), depth + 1)
                && facePayDraftIsPlain(sys::Value(model->dic()), depth + 1);
        }
        // An object of any other class casts to null here and makes the whole draft unacceptable.
        const auto params = std::dynamic_pointer_cast<ZQParamsObject>(object);
        return params && facePayDraftIsPlain(params->object(), depth + 1)
            && facePayDraftIsPlain(sys::Value(params->array()), depth + 1)
            && facePayDraftIsPlain(sys::Value(params->dictionary()), depth + 1);
    }
    // Numbers, texts and empty values match neither container branch and reach the final true.
    if (const sys::ArrayPtr array = value.array()) {
        for (const sys::Value &item : array->items()) {
            if (!facePayDraftIsPlain(item, depth + 1))
                return false;
        }
    }
    if (const sys::DictionaryPtr dictionary = value.dictionary()) {
        for (const auto &[key, item] : dictionary->items()) {
            if (!facePayDraftIsPlain(item, depth + 1))
                return false;
        }
    }
    return true;
}

}  // namespace

FacePayViewController::FacePayViewController(QObject *parent) : BaseViewController(parent) { }

FacePayViewController::~FacePayViewController()
{
    // The panel is the view's while it shows; between choosers it belongs to no one else.
    if (_pickerView && !_pickerView->superview())
        delete _pickerView;
}

// Gives null when the object is missing or of another class. Callers read that null as "nothing
// chosen", so they test it before using the holder.
std::shared_ptr<ZQParamsObject> FacePayViewController::paramsAt(const sys::Value &value)
{
    return std::dynamic_pointer_cast<ZQParamsObject>(value.object());
}

// Maps a teacher's ID to the array of that teacher's courses. Created on first use, so callers
// never get null.
sys::DictionaryPtr FacePayViewController::courseDic()
{
    if (!_courseDic)
        _courseDic = sys::Dictionary::create();
    return _courseDic;
}

BasePickerViewHelper *FacePayViewController::pickerViewHelper()
{
    if (!_pickerViewHelper)
        _pickerViewHelper = new BasePickerViewHelper(this);
    return _pickerViewHelper;
}

// The panel is made on first use, just below the view's bottom edge and without a parent. The
// helper is pointed at it in the same step, so if the panel is destroyed and _pickerView turns
// null, the next call makes a new one and rewires the helper.
ZQPickerViewBlock *FacePayViewController::pickerView()
{
    if (!_pickerView) {
        const double width = ui::Screen::size().width();
        _pickerView
            = new ZQPickerViewBlock(ui::Rect(0, view()->bounds().height(), width, kPickerHeight));
        pickerViewHelper()->setPickerView(_pickerView);
    }
    return _pickerView;
}

// Never null: an empty model is created when no draft was restored.
std::shared_ptr<LevelSelectModel> FacePayViewController::selModel()
{
    if (!_selModel)
        _selModel = std::make_shared<LevelSelectModel>();
    return _selModel;
}

std::shared_ptr<ZQParamsObject> FacePayViewController::levelObject(qint64 level)
{
    return paramsAt(selModel()->objectForLevel(level));
}

// Worked out anew on each call because it depends on the account. It may be empty, which both
// readDraft and saveDraftSel test for.
QString FacePayViewController::selCachePath()
{
    return ZQFileManager::getAccountCacheFilePath(kDraftFileName);
}

std::shared_ptr<LevelSelectModel> FacePayViewController::readDraft(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // Both holder classes are registered before unarchiving, since a draft is made of exactly
    // these two.
    LevelSelectModel::registerForArchiving();
    ZQParamsObject::registerArchiving();
    const sys::Value root = sys::KeyedArchive::unarchiveFile(path);
    // Two separate checks: the root must be the model itself, and then everything under it must
    // pass the walk. A lone ZQParamsObject as root would pass the walk but is stopped by the cast.
    const auto model = std::dynamic_pointer_cast<LevelSelectModel>(root.object());
    if (!model || !facePayDraftIsPlain(root))
        return nullptr;
    return model;
}

void FacePayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));

    // Restored before the table and its value callback exist, so the rows show the draft from
    // their first load.
    if (const auto draft = readDraft(selCachePath())) {
        _selModel = draft;
        // The teacher's holder carries the course list that getCourseWithTeacherID attached to it.
        // Seeding the cache from it lets the course picker open without a new request.
        const auto teacher = levelObject(0);
        if (teacher && teacher->array())
            courseDic()->set(teacher->ID(), teacher->array());
    }

    _teacherList = new PurchaseTeacherList(this);
    _teacherList->refresh();

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // The callbacks below hold this weak pointer, so one that fires after the controller is gone
    // does nothing.
    QPointer<FacePayViewController> self(this);
    _tableView->panGestureRecognizer()->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->endEditing();
    });
    _tableViewHelper = TableViewBaseHelper::initWithTableView<FacePayTableViewHelper>(_tableView);
    _tableViewHelper->setParent(this);
    _tableViewHelper->setSelectCallback([self](const sys::Value &row) {
        if (self)
            self->handleTableViewSelect(
                ui::IndexPath::forRow(int(row["row"].toInt()), int(row["section"].toInt())));
    });
    // In section 0 the row number is the level itself; the fee is looked up by key instead. An
    // unset entry gives an empty text.
    _tableViewHelper->setGetValueCallback([self](const ui::IndexPath &ip) -> QString {
        if (!self)
            return QString();
        if (ip.section == 0) {
            const auto object = self->levelObject(ip.row);
            return object ? object->name() : QString();
        }
        if (ip.section == 1 && ip.row == 0) {
            const auto price = paramsAt(self->selModel()->objectForKey(kPriceKey));
            return price ? price->name() : QString();
        }
        return QString();
    });
    _tableViewHelper->codeButton()->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->createQRCodeAction();
        },
        ui::Control::kTouchUpInside);

    _helpButton = new ui::Button(ui::Button::Type::Custom, view());
    _helpButton->setFrame(ui::Rect(0, 0, 30, 30));
    _helpButton->setImage(ui::Image::named(QStringLiteral("ic_help")));
    _helpButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->helpAction(sender);
        },
        ui::Control::kTouchUpInside);

    // Cancelling only closes the panel; the model is changed by the OK callback alone.
    pickerViewHelper()->setCancelCallback([](ZQPickerViewBlock *picker) {
        if (picker)
            picker->dismiss();
    });
    pickerViewHelper()->setOkCallback([self](ZQPickerViewBlock *, const sys::Value &item) {
        if (self)
            self->pickerDidChoose(item);
    });

    // The limit goes into the stored settings and is read from there whenever a fee is computed or
    // typed. A late answer therefore affects later fees, not one already in the form. The success
    // callback needs no controller for this.
    APIWrapper::getMoneyThreshold(
        [](const HTTPRequestPtr &, const sys::Value &data) {
            // An answer without the value leaves the stored limit as it was.
            const sys::Value money = data["money"];
            if (money.isNil() || money.isNull())
                return;
            // A number or its text; only the whole part counts.
            const std::optional<sys::Decimal> limit = decimalOfNumber(
                money.isString() ? sys::Value(money.toString().trimmed()) : money);
            // Integer division drops the fraction, so 1999.99 is stored as 1999.
            if (limit)
                NSUserDefaultsnuvo::setPurchaseThreshold(limit->micros() / sys::Decimal::kUnit);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// The help button's y comes to 253 plus kFooterHeight. Its x leaves 15 points free to the right of
// the 30-point button. Both views are tested because layout may run before viewDidLoad has made
// them.
void FacePayViewController::viewDidLayoutSubviews()
{
    const ui::Rect bounds = view()->bounds();
    if (_tableView)
        _tableView->setFrame(bounds);
    // The help sits in the free space under the QR button, at the right.
    if (_helpButton)
        _helpButton->setFrame(ui::Rect(bounds.width() - 45,
            8 * 2 + 45 * 5 + 2 + FacePayTableViewHelper::kFooterHeight + 10, 30, 30));
}

// Rows of section 1 are numbered on from kChoiceRows, so the fee row gets a level of its own and
// does not collide with a choice in section 0.
qint64 FacePayViewController::levelWithIndexPath(const ui::IndexPath &indexPath)
{
    return indexPath.section == 0 ? indexPath.row
                                  : indexPath.row + FacePayTableViewHelper::kChoiceRows;
}

void FacePayViewController::handleTableViewSelect(const ui::IndexPath &indexPath)
{
    // Set before any picker opens: showPicker uses it to find the present choice, and
    // pickerDidChoose uses it to know where the answer belongs.
    _currentOpeLevel = levelWithIndexPath(indexPath);
    if (indexPath.section == 0) {
        switch (indexPath.row) {
        case 0:
            return showTeachersView();
        case 1:
            return showCoursesView();
        case 2:
            return showLessonWaysView();
        case 3:
            return showLessonLengthView();
        default:
            return;
        }
    }
    if (indexPath.section == 1)
        showPriceView();
}

void FacePayViewController::toast(const QString &text)
{
    ProgressHUDSimple::showMessageThenHide(text, view(), this);
}

void FacePayViewController::showPicker(const sys::ArrayPtr &list, const QString &title)
{
    ZQPickerViewBlock *panel = pickerView();
    if (!panel->superview()) {
        // Made outside any window, the panel builds its rows and buttons on its first layout
        // in the screen.
        panel->setNeedsLayout();
        panel->showInView(view());
    }
    // Also runs when the panel is already up, so tapping another row swaps the list in place. The
    // level's present choice is passed along with the new rows.
    pickerViewHelper()->reloadWithList(list, title, selModel()->objectForLevel(_currentOpeLevel));
}

void FacePayViewController::showTeachersView()
{
    // A list object that does not exist yet counts as still loading.
    const qint32 status = _teacherList ? _teacherList->getStatus() : ZQListData::kStatusNone;
    if (status == ZQListData::kStatusNone)
        return toast(kTeachersLoading);
    if (status == ZQListData::kStatusEmpty)
        return toast(kNoTeachers);
    showPicker(teacherParamList(), QStringLiteral("选择老师"));
}

void FacePayViewController::showCoursesView()
{
    const auto teacher = levelObject(0);
    if (!teacher || teacher->ID().isEmpty())
        return toast(kNoTeacherChosen);
    // There is no array until the teacher's answer is in, and an empty one when it came back
    // without courses, hence the two different messages.
    const sys::ArrayPtr courses = courseDic()->value(teacher->ID()).array();
    if (!courses)
        return toast(kCoursesLoading);
    if (courses->count() == 0)
        return toast(kNoCourses);
    showPicker(courseParamsList(courses), QStringLiteral("选择科目"));
}

void FacePayViewController::showLessonWaysView()
{
    const auto course = levelObject(1);
    if (!course)
        return toast(kNoCourseChosen);
    // The ways come from the course dictionary kept in the chosen holder, so no request is needed
    // and a restored draft works as well.
    const sys::ArrayPtr ways = getLessonWayParamsList(sys::Value(course->dictionary()));
    if (ways->count() == 0)
        return toast(kNoLessonWays);
    showPicker(ways, QStringLiteral("选择上课方式"));
}

void FacePayViewController::showLessonLengthView()
{
    if (!levelObject(2))
        return toast(kNoLessonWayChosen);
    showPicker(getLengthParamsList(), QStringLiteral("选择课时数"));
}

void FacePayViewController::showPriceView()
{
    // The picker is put away first so it does not stay up behind the alert.
    if (_pickerView && _pickerView->superview())
        _pickerView->dismiss();
    ZQAlertTextView *alert = ZQAlertTextView::shareInstance();
    alert->textField()->setKeyboardType(ui::KeyboardType::DecimalPad);
    const auto price = paramsAt(selModel()->objectForKey(kPriceKey));
    const std::optional<sys::Decimal> fee = price ? decimalOfNumber(price->number()) : std::nullopt;
    QPointer<FacePayViewController> self(this);
    // The callback's result tells the alert whether it may close. With the controller gone it
    // answers true, so the alert is not left stuck open.
    alert->showWithPlaceHolder(QStringLiteral("学费"), fee ? fee->toFixed(2) : QString(""),
        kFeeMaxLength, [self](ZQAlertTextView *, const QString &text, bool confirmed) {
            return !self || self->feeAlertAnswer(text, confirmed);
        });
}

// With a limit of 2000, "2000" is stored and closes the alert, "2000.01" keeps it open with the
// limit message, and an empty field keeps it open with the zero message. Cancelling closes it and
// changes nothing.
bool FacePayViewController::feeAlertAnswer(const QString &text, bool confirmed)
{
    if (!confirmed)
        return true;
    // An empty field, or anything but a plain amount, counts as 0: no number is guessed from
    // the rest of a text ("1e3", "12abc").
    const sys::Decimal value = Amount::strict(text).value_or(sys::Decimal());
    const qint64 limit = NSUserDefaultsnuvo::getPurchaseThreshold();
    const std::optional<sys::Decimal> limitValue = sys::Decimal::fromInteger(limit);
    // The limit itself is allowed. If it cannot be held as a Decimal, the fee is refused as too
    // high.
    if (value > sys::Decimal() && limitValue && value <= *limitValue) {
        // An existing holder is changed in place; a new one is put into the model only when there
        // is none.
        auto price = paramsAt(selModel()->objectForKey(kPriceKey));
        if (!price) {
            price = std::make_shared<ZQParamsObject>();
            selModel()->setObject(sys::Value(sys::ObjectPtr(price)), kPriceKey);
        }
        // Number and name must change together: the request is built from the number, while the
        // row shows the name.
        price->setNumber(numberOfDecimal(value));
        price->setName(QStringLiteral("￥") + value.toFixed(2));
        (void)saveDraftSel();
        if (_tableView)
            _tableView->reloadData();
        return true;
    }
    ProgressHUDSimple::showWindowMessageThenHide(
        value > sys::Decimal() ? sys::format(kFeeAboveLimit, limit) : kFeeZero);
    return false;
}

void FacePayViewController::pickerDidChoose(const sys::Value &item)
{
    const auto chosen = paramsAt(item);
    if (!chosen)
        return;
    const auto current = levelObject(_currentOpeLevel);
    // Choosing the same entry again only closes the panel, so a typed fee and the levels below
    // survive. An unset level compares as an empty ID.
    if (chosen->ID() == (current ? current->ID() : QString(""))) {
        if (_pickerView)
            _pickerView->dismiss();
        return;
    }
    // Stored before the switch because the methods called there read the levels back from the
    // model, not only from their argument.
    selModel()->setObject(item, _currentOpeLevel);
    switch (_currentOpeLevel) {
    case 0:
        getCourseWithTeacherID(chosen->ID());
        break;
    case 1:
        autoSetValueWithCourseParams(chosen);
        break;
    case 2:
        autoSetValueWithLessonWayParam(chosen);
        break;
    case 3:
        autoSetLengthWithLengthParam(chosen);
        break;
    default:
        break;
    }
    (void)saveDraftSel();
    // Reload and save come after the switch, so they include the values filled in below the
    // choice. For a teacher those arrive later, and the answer's callback reloads and saves again.
    if (_tableView)
        _tableView->reloadData();
    if (_pickerView)
        _pickerView->dismiss();
}

// Requests the teacher's courses and, if that teacher is still the deepest choice when the answer
// comes, preselects the first course and everything below it.
void FacePayViewController::getCourseWithTeacherID(const QString &teacherId)
{
    QPointer<FacePayViewController> self(this);
    APIWrapper::getCourseListWithTeacherID(
        teacherId,
        [self, teacherId](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // The transport drops an empty list from every answer: a success without one is
            // a teacher without courses, not a list still to come.
            const sys::ArrayPtr list
                = data["list"].array() ? data["list"].array() : sys::Array::create();
            // An answer for a teacher the user has meanwhile replaced only fills the cache.
            const auto deepest = paramsAt(self->selModel()->currentLevelObject());
            if (deepest && deepest->ID() == teacherId) {
                // Attached to the holder so the list is archived with the draft and can seed the
                // cache next time.
                deepest->setArray(list);
                if (list && list->count() > 0) {
                    // With no courses the form stays at the teacher level, and showCoursesView
                    // explains why.
                    const auto course = courseParamWithDic(list->at(0));
                    self->selModel()->setObject(sys::Value(sys::ObjectPtr(course)), 1);
                    self->autoSetValueWithCourseParams(course);
                }
                if (self->_tableView)
                    self->_tableView->reloadData();
                (void)self->saveDraftSel();
            }
            // Done for a replaced teacher too. From here on showCoursesView has an array for this
            // ID.
            self->courseDic()->set(teacherId, list);
        },
        [self](const HTTPRequestPtr &, const sys::Error &) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(kCoursesFailed, self->view(), self);
        },
        this);
}

// Preselects the first lesson way in the order of the price dictionary, then goes on to hours and
// fee. A null course or one without prices gives no ways, and nothing is set.
void FacePayViewController::autoSetValueWithCourseParams(
    const std::shared_ptr<ZQParamsObject> &course)
{
    const sys::ArrayPtr ways
        = getLessonWayParamsList(sys::Value(course ? course->dictionary() : nullptr));
    if (ways->count() == 0)
        return;
    selModel()->setObject(ways->at(0), 2);
    autoSetValueWithLessonWayParam(paramsAt(ways->at(0)));
}

// The argument is not read: the fee step takes the way from level 2, so the caller must have
// stored it there first.
void FacePayViewController::autoSetValueWithLessonWayParam(const std::shared_ptr<ZQParamsObject> &)
{
    const sys::ArrayPtr lengths = getLengthParamsList();
    // Index 1 is the second entry, 1.0 hour, so getLengthParamsList must keep its ascending order
    // and at least two rows.
    selModel()->setObject(lengths->at(1), 3);
    autoSetLengthWithLengthParam(paramsAt(lengths->at(1)));
}

// Computes the fee from levels 1 and 2 and the given hours, and replaces any earlier fee, typed
// ones included. If one of the three is missing, the old fee stays.
void FacePayViewController::autoSetLengthWithLengthParam(
    const std::shared_ptr<ZQParamsObject> &length)
{
    const auto course = levelObject(1);
    const auto way = levelObject(2);
    const std::optional<sys::Decimal> hours
        = length ? decimalOfNumber(length->number()) : std::nullopt;
    if (!course || !way || !hours)
        return;
    const std::optional<sys::Decimal> fee = feeForCourse(sys::Value(course->dictionary()),
        way->string(), *hours, NSUserDefaultsnuvo::getPurchaseThreshold());
    if (!fee) {
        // No made-up fee: the row stays empty for the user to fill in.
        selModel()->setObject(sys::Value(), kPriceKey);
        ProgressHUDSimple::showWindowMessageThenHide(Amount::kUnreadableMessage);
        return;
    }
    selModel()->setObject(sys::Value(sys::ObjectPtr(priceParamWithFee(*fee))), kPriceKey);
}

// At 150 per hour, 1.5 hours cost 225, or 200 if the limit is 200. With no price for the way the
// same hours cost 100 × 1.5 = 150.
std::optional<sys::Decimal> FacePayViewController::feeForCourse(
    const sys::Value &course, const QString &lessonWay, const sys::Decimal &hours, qint64 limit)
{
    const sys::Value price = course["price"][lessonWay];
    // A missing price takes the default, but one that is present and unreadable gives no fee.
    // Merging the two cases would charge the default for a broken price.
    const std::optional<sys::Decimal> perHour = price.isNothing()
        ? sys::Decimal::fromInteger(kFacePayDefaultHourPrice)
        : Amount::strict(price);
    if (!perHour)
        return std::nullopt;
    // Has no value when the product does not fit, which the next test treats as above the limit.
    std::optional<sys::Decimal> fee = perHour->multiply(hours);
    // Too large to hold is above any limit as well.
    if (const auto cap = sys::Decimal::fromInteger(limit); cap && (!fee || *fee > *cap))
        fee = cap;
    return fee;
}

// Whole amounts are kept as integers, so 200 is stored as 200. Others, such as 150.5, become a
// double parsed from the decimal text.
sys::Value FacePayViewController::numberOfDecimal(const sys::Decimal &value)
{
    if (value.micros() % sys::Decimal::kUnit == 0)
        return sys::Value(value.micros() / sys::Decimal::kUnit);
    return sys::Value(value.toString().toDouble());
}

// A missing number gives no value rather than 0, so callers can tell "not set" from a zero amount.
std::optional<sys::Decimal> FacePayViewController::decimalOfNumber(const sys::Value &number)
{
    if (number.isNil() || number.isNull())
        return std::nullopt;
    return sys::Decimal::fromValue(number);
}

// Uses the same name format as feeAlertAnswer, so a computed fee and a typed one look alike in the
// row. Keep the two in step.
std::shared_ptr<ZQParamsObject> FacePayViewController::priceParamWithFee(const sys::Decimal &fee)
{
    auto price = std::make_shared<ZQParamsObject>();
    price->setNumber(numberOfDecimal(fee));
    price->setName(QStringLiteral("￥") + fee.toFixed(2));
    return price;
}

// Archives the whole model, replacing a partial save per field. False means there was no path or
// the write failed.
bool FacePayViewController::saveDraftSel()
{
    const QString path = selCachePath();
    return !path.isEmpty()
        && sys::KeyedArchive::archiveToFile(path, sys::Value(sys::ObjectPtr(selModel())));
}

void FacePayViewController::createQRCodeAction()
{
    const auto price = paramsAt(selModel()->objectForKey(kPriceKey));
    // The deepest filled level must be 3, the hours, and the fee must be present, as it is kept
    // outside the levels.
    if (selModel()->currentLevel() <= 2 || !price)
        return toast(kIncomplete);
    // A failed write is logged and does not stop the payment page from being made.
    if (!saveDraftSel())
        sys::logError("signup", kDraftWriteFailed, selCachePath());
    const auto teacher = levelObject(0);
    const auto course = levelObject(1);
    const auto way = levelObject(2);
    const auto length = levelObject(3);
    const std::optional<sys::Decimal> fee = decimalOfNumber(price->number());
    const std::optional<sys::Decimal> hours
        = length ? decimalOfNumber(length->number()) : std::nullopt;
    // Checked again by value: a restored draft can have all its levels and still lack a readable
    // number.
    if (!teacher || !course || !way || !hours || !fee)
        return toast(kIncomplete);
    // Shown only after all checks, so the early returns leave no loading view behind.
    ProgressHUDSimple::showLoading(kLoading, view());
    QPointer<FacePayViewController> self(this);
    // Copied now, so the result page shows what was sent even if the form changes while the
    // request runs.
    const QString teacherName = teacher->name();
    const QString teacherUrl = teacher->url();
    const QString courseName = course->name();
    const QString wayName = way->name();
    const sys::Decimal feeValue = *fee;
    // The way is sent as its code, the same string that keys the price dictionary; wayName is only
    // for display.
    APIWrapper::createPayUrlWithID(
        teacher->ID(), course->ID(), course->name(), *hours, way->string(), feeValue,
        [self, teacherName, teacherUrl, courseName, wayName, feeValue](
            const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            const QString url = data["url"].toString(QString(""));
            // A page without an address would be a code that leads nowhere.
            if (url.isEmpty()) {
                ProgressHUDSimple::showErrorThenHide(kCreateFailed, self->view(), self);
                return;
            }
            // Has no parent yet, so it is deleted here when there is no navigation controller to
            // take it.
            auto *result = new FacePayResultViewController(
                url, teacherName, teacherUrl, courseName, wayName, feeValue);
            if (self->navigationController())
                self->navigationController()->pushViewController(result, true);
            else
                delete result;
            ProgressHUDSimple::closeLoadingView(self->view());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

PopTipView *FacePayViewController::makeHelpTipView()
{
    auto *label = new ui::Label(ui::Rect(0, 0, 200, 0));
    label->setText(kHelpText);
    label->setFont(ui::Font::system(13));
    label->setTextColor(ui::Color::rgb(109, 109, 109));
    label->setNumberOfLines(0);
    // The width is fixed at 200 and the lines are unlimited, so the height is measured from the
    // text. This comes before the label is handed to the bubble as its content.
    label->setFrame(ui::Rect(ui::Point(0, 0), label->sizeThatFits(ui::Size(200, 1000))));
    auto *tip = new PopTipView(label);
    tip->setBubbleColor(ui::Color::whiteColor());
    tip->setBorderColor(ui::Color::rgb(221, 221, 221));
    tip->setBorderWidth(0.5);
    tip->setPointerSize(4);
    tip->setHas3DStyle(false);
    tip->setHasShadow(false);
    tip->setPreferredPointDirection(PopTipView::PointDirection::Down);
    return tip;
}

// Works as a toggle: an open bubble is closed, otherwise a new one is shown.
void FacePayViewController::helpAction(QObject *)
{
    if (_tipView) {
        _tipView->dismissAnimated(true);
        // Deletion waits for the event loop, since the dismissal was just started. The pointer is
        // cleared at once so the next tap opens a new bubble.
        _tipView->deleteLater();
        _tipView = nullptr;
        return;
    }
    _tipView = makeHelpTipView();
    _tipView->setParent(view());
    // As delegate, the controller hears when the user closes the bubble by tapping it and can drop
    // its pointer.
    _tipView->setDelegate(this);
    _tipView->presentPointingAtView(_helpButton, view(), true);
}

// Closes everything temporary: keyboard, bubble and picker. The picker is only dismissed, since
// pickerView() reuses it, while the bubble is made anew each time.
void FacePayViewController::endEditing()
{
    view()->endEditing(true);
    if (_tipView) {
        _tipView->dismissAnimated(true);
        _tipView->deleteLater();
        _tipView = nullptr;
    }
    if (_pickerView && _pickerView->superview())
        _pickerView->dismiss();
}

void FacePayViewController::popTipViewWasDismissedByUser(PopTipView *tip)
{
    // Closed by a tap, the bubble has left the page, which no longer frees it.
    if (tip)
        tip->deleteLater();
    // Without this the next tap on help would try to dismiss the closed bubble instead of opening
    // one.
    _tipView = nullptr;
}

// Built afresh on each opening, so the rows follow the current teacher list. Gives an empty array,
// not null, before that list exists.
sys::ArrayPtr FacePayViewController::teacherParamList()
{
    const sys::ArrayPtr rows = sys::Array::create();
    if (!_teacherList)
        return rows;
    const sys::ArrayPtr teachers = _teacherList->list();
    for (const sys::Value &teacher : teachers->items())
        rows->append(sys::Value(sys::ObjectPtr(teacherParamWithDic(teacher))));
    return rows;
}

// Missing fields become empty texts. A teacher with an empty ID can be listed, but showCoursesView
// then treats it as not chosen.
std::shared_ptr<ZQParamsObject> FacePayViewController::teacherParamWithDic(
    const sys::Value &teacher)
{
    auto row = std::make_shared<ZQParamsObject>();
    row->setName(teacher["teacher_user_name"].toString(QString("")));
    row->setID(teacher["teacher_user_id"].toString(QString("")));
    row->setUrl(teacher["teacher_avatar_url"].toString(QString("")));
    row->setDictionary(teacher.dictionary());
    return row;
}

std::shared_ptr<ZQParamsObject> FacePayViewController::courseParamWithDic(const sys::Value &course)
{
    auto row = std::make_shared<ZQParamsObject>();
    row->setName(course["name"].toString(QString("")));
    row->setID(course["course_id"].toString(QString("")));
    // The whole course is kept because the lesson ways and the price per hour are read from it
    // later.
    row->setDictionary(course.dictionary());
    return row;
}

sys::ArrayPtr FacePayViewController::courseParamsList(const sys::ArrayPtr &courses)
{
    const sys::ArrayPtr rows = sys::Array::create();
    // A null list is walked as an empty one.
    for (const sys::Value &course : courses ? courses->items() : sys::ElementView<sys::Value>())
        rows->append(sys::Value(sys::ObjectPtr(courseParamWithDic(course))));
    return rows;
}

// The code fills two roles: as ID it lets pickerDidChoose spot a repeated choice, and as string it
// is the key for the price lookup and the request.
std::shared_ptr<ZQParamsObject> FacePayViewController::lessonWayParamWithString(const QString &code)
{
    auto row = std::make_shared<ZQParamsObject>();
    row->setID(code);
    row->setString(code);
    row->setName(LessonWayExchangeModel::lessonNameWithString(code));
    row->setNumber(sys::Value(qint64(LessonWayExchangeModel::lessonWayTypeWithString(code))));
    return row;
}

// One row per key of the course's price dictionary. The prices are not examined here; an
// unreadable one shows up in feeForCourse. Callers count the result without a null test, so it
// must stay an array.
sys::ArrayPtr FacePayViewController::getLessonWayParamsList(const sys::Value &course)
{
    const sys::ArrayPtr rows = sys::Array::create();
    if (const sys::DictionaryPtr prices = course["price"].dictionary()) {
        for (const auto &[code, price] : prices->items())
            rows->append(sys::Value(sys::ObjectPtr(lessonWayParamWithString(code))));
    }
    return rows;
}

sys::ArrayPtr FacePayViewController::getLengthParamsList()
{
    const sys::ArrayPtr rows = sys::Array::create();
    for (int i = 1; i <= kFacePayHourChoices; ++i) {
        // For i = 3 this is 1,500,000 micros, giving the name "1.5小时", the number 1.5 and the ID
        // "3".
        const sys::Decimal hours = *sys::Decimal::fromMicros(i * kFacePayHalfHourMicros);
        auto row = std::make_shared<ZQParamsObject>();
        row->setName(hours.toFixed(1) + QStringLiteral("小时"));
        // Multiples of 0.5 are exact in a double, so the hours read back for the fee are not off
        // by a rounding error.
        row->setNumber(sys::Value(i * 0.5));
        row->setID(QString::number(i));
        rows->append(sys::Value(sys::ObjectPtr(row)));
    }
    return rows;
}
