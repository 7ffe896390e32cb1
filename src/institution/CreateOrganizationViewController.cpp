/*
 * Runs the form that creates an institution from a name, a category and an address. The category
 * list is requested on load and shown in a picker for which this class is the delegate; the
 * address comes back from a pushed location screen. Both choices are kept twice, as text in a
 * field and as the object that setParam later reads, and both end in textAction, which decides
 * whether the button is enabled. doneBtnPressed sends the request, and on success it stores the
 * short name before moving to the next screen.
 */
#include "institution/CreateOrganizationViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQKeyboardScrollView.h"
#include "shell/SelectLocationCoordinateViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/TextField.h"

#include <QUrl>

namespace {

// Shared by the rows, their fields and the centring sums. A label 18 high sits at y = 13.5.
constexpr double kCreateRowHeight = 45;
constexpr double kCreateToastSeconds = 2;

// The one test for blank text, used both for enabling the button and for judging the name the
// server returns.
bool createOrganizationBlank(const QString &text)
{
    return NSStringutils::isBlankString(sys::Value(text));
}

}  // namespace

CreateOrganizationViewController::CreateOrganizationViewController(QObject *parent)
    : BaseViewController(parent)
{ }

CreateOrganizationViewController::~CreateOrganizationViewController() = default;

void CreateOrganizationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::getAllClassTypeWithLevel(
        kSubjectLevel,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            // If "subList" is missing or no array, _typeArray stays null and the picker shows no
            // rows, just as after a failed request.
            _typeArray = data["subList"].array();
        },
        // Without the list the picker simply has no rows.
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
    // Does not wait for the list. The callbacks above touch only the loading view and _typeArray,
    // so they don't depend on the form being built.
    setupView();
}

// The row becomes a child of _scrollView, which setupView therefore has to create first.
ui::View *CreateOrganizationViewController::addRow(double y, const QString &title)
{
    auto *row = new ui::View(ui::Rect(0, y, view()->width(), kCreateRowHeight), _scrollView);
    row->setBackgroundColor(ui::Color::whiteColor());
    auto *label = new ui::Label(ui::Rect(10, (kCreateRowHeight - 18) / 2, 80, 18), row);
    label->setFont(ui::Font::system(15));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setText(title);
    return row;
}

// The field starts at 90, where the title label ends (10 + 80). On a row 375 wide, an inset of 30
// leaves it 255.
ui::TextField *CreateOrganizationViewController::addField(
    ui::View *row, double rightInset, const QString &placeholder)
{
    auto *field
        = new ui::TextField(ui::Rect(90, 0, row->width() - 90 - rightInset, kCreateRowHeight), row);
    field->setFont(ui::Font::system(15));
    field->setTextColor(UIColorQMConstant::zq_gray_600());
    field->setPlaceholder(placeholder);
    return field;
}

void CreateOrganizationViewController::setupView()
{
    const double w = view()->width();
    _scrollView = new ZQKeyboardScrollView(ui::Rect(0, 0, w, view()->height() - 64), view());
    _scrollView->setBackgroundColor(ui::Color::clear());

    ui::View *nameRow = addRow(10, QStringLiteral("机构名称"));
    _nameTextField = addField(nameRow, 0, kNamePlaceholder);
    // Fires on each edit by the user. The other two fields are filled from code, so
    // finishSelectType and takeAddress call textAction themselves.
    _nameTextField->addTarget(
        this, [this](ui::Control *) { textAction(); }, ui::Control::kEditingChanged);

    // With rows 45 high and gaps of 10, the three rows start at 10, 65 and 120.
    _typeRow = addRow(nameRow->frame().bottom() + 10, QStringLiteral("主营类目"));
    _addressRow = addRow(_typeRow->frame().bottom() + 10, QStringLiteral("机构地址"));
    for (ui::View *row : {_typeRow.data(), _addressRow.data()}) {
        // The inset of 30 matches the arrow placed at `w - 30`, so text and arrow don't overlap.
        ui::TextField *field = addField(row, 30, kChoosePlaceholder);
        // The row's tap opens its picker; the field only shows the choice.
        field->setUserInteractionEnabled(false);
        (row == _typeRow ? _typeTextField : _addressTextField) = field;
        auto *arrow = new ui::ImageView(ui::Image::named(kArrowImageName), row);
        arrow->setFrame(ui::Rect(w - 30, (kCreateRowHeight - 14) / 2, 14, 14));
        auto *tap = new ui::TapGesture(row);
        // Worked out here and captured by value, because the loop variable `row` is gone by the
        // time a tap arrives.
        const bool isType = row == _typeRow;
        tap->addTarget(this, [this, isType](ui::GestureRecognizer *) {
            if (isType)
                typeSelect();
            else
                addressSelect();
        });
        row->addGestureRecognizer(tap);
    }

    _hintLabel = new ui::Label(ui::Rect(), _scrollView);
    _hintLabel->setFont(ui::Font::system(14));
    _hintLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _hintLabel->setNumberOfLines(0);
    _hintLabel->setTextAlignment(ui::TextAlignment::Left);
    _hintLabel->setText(kHintText);
    // The height is measured with the same font and width the label uses. Change one without the
    // other and the hint gets cut off or leaves a gap above the button.
    _hintLabel->setFrame(ui::Rect(10, _addressRow->frame().bottom() + 5, w - 20,
        NSStringutils::stringHeightWithFont(kHintText, ui::Font::system(14), w - 20)));

    _doneBtn = new ui::Button(ui::Button::Type::Custom, _scrollView);
    _doneBtn->setFrame(ui::Rect(15, _hintLabel->frame().bottom() + 30, w - 30, 44));
    _doneBtn->setTitle(kDoneTitle);
    _doneBtn->setTitleColor(ui::Color::whiteColor());
    _doneBtn->setTitleColor(UIColorQMConstant::zq_orange_200(), ui::Control::kDisabled);
    _doneBtn->titleLabel()->setFont(ui::Font::system(17));
    _doneBtn->setBackgroundColor(UIColorQMConstant::zq_orange_800());
    _doneBtn->setCornerRadius(2);
    // All fields start out empty, so the button does too as disabled. textAction turns it on
    // later.
    _doneBtn->setEnabled(false);
    _doneBtn->addTarget(
        this, [this](ui::Control *c) { doneBtnPressed(c); }, ui::Control::kTouchUpInside);
    _scrollView->setContentSize(ui::Size(w, _doneBtn->frame().bottom() + 50));
}

// Built on first use and handed to each new picker, so its three buttons are wired only once.
ui::View *CreateOrganizationViewController::toolView()
{
    if (_toolView)
        return _toolView;
    const double w = view()->width();
    _toolView = new ui::View(ui::Rect(0, 0, w, 44));
    _toolView->setBackgroundColor(ui::Color::whiteColor());
    // The buttons become children of _toolView, which is why it is assigned before this helper
    // runs.
    const auto addButton = [this](const ui::Rect &frame, const QString &title,
                               const ui::Color &color, std::function<void()> action) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _toolView);
        button->setFrame(frame);
        button->setTitle(title);
        button->setTitleColor(color);
        button->titleLabel()->setFont(ui::Font::system(15));
        // The inner lambda keeps its own copy of `action`, since the parameter is gone once
        // addButton returns.
        button->addTarget(
            this, [action](ui::Control *) { action(); }, ui::Control::kTouchUpInside);
    };
    addButton(ui::Rect(12, 0, 95, 44), kSeeAllTypesTitle, UIColorQMConstant::zq_orange(),
        [this] { seeAllTypes(); });
    // On a width of 375, cancel spans 265 to 300 and done spans 325 to 360.
    addButton(ui::Rect(w - 50 - 60, 0, 35, 44), kPickerCancelTitle,
        UIColorQMConstant::zq_gray_500(), [this] { cancelSelectType(); });
    addButton(ui::Rect(w - 50, 0, 35, 44), kPickerDoneTitle, UIColorQMConstant::zq_gray_500(),
        [this] { finishSelectType(); });
    return _toolView;
}

// Closes the keyboard and any picker still open, then makes a new picker for each opening. A list
// that arrived since the last opening is thus picked up.
void CreateOrganizationViewController::typeSelect()
{
    view()->endEditing(true);
    if (_customPickerView)
        _customPickerView->dismiss();
    _customPickerView = new CustomPickerView(this, toolView());
    _customPickerView->setDelegate(this);
    _customPickerView->show();
    // Starts on the row confirmed last. Cancelling leaves _typeSelectIndex alone, so a row that
    // was only scrolled to is forgotten.
    _customPickerView->pickerView()->selectRow(_typeSelectIndex, 0, false);
}

void CreateOrganizationViewController::finishSelectType()
{
    if (!_customPickerView)
        return;
    const int row = _customPickerView->pickerView()->selectedRowInComponent(0);
    // An empty list confirms nothing.
    if (_typeArray && row >= 0 && row < _typeArray->count()) {
        // Index, dictionary and text change together: the index is for reopening the picker, the
        // dictionary gives setParam the id, and the text is what textAction checks.
        _typeSelectIndex = row;
        _typeSelectDic = _typeArray->at(row).dictionary();
        _typeTextField->setText(sys::Value(_typeSelectDic)["name"].toString(""));
    }
    // The picker closes even when nothing could be confirmed, and an earlier choice then stays.
    _customPickerView->dismiss();
    textAction();
}

void CreateOrganizationViewController::cancelSelectType()
{
    if (_customPickerView)
        _customPickerView->dismiss();
}

void CreateOrganizationViewController::seeAllTypes()
{
    auto *web = new WebPageViewController;
    web->setUrlPath(subjectListUrl());
    // The navigation controller takes the page when there is one. Without it nobody would own the
    // page, so it is deleted here, and addressSelect does the same with its picker.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(web, true);
    else
        web->deleteLater();
}

// Takes only the host and port of the main station. The scheme becomes https whatever the station
// uses, and a path in its address is dropped.
QString CreateOrganizationViewController::subjectListUrl()
{
    const QUrl site(ZQDeployEnv::sharedInstance()->hostMainStation());
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(site.host());
    // QUrl reports -1 when no port is given, and setting -1 leaves the port out again, so both
    // cases work without a test.
    page.setPort(site.port());
    // The page has no path of its own, so its text ends with the host or port, and
    // kSubjectListPath has to bring the leading slash.
    return sys::format("%@%@", page.toString(), kSubjectListPath);
}

void CreateOrganizationViewController::addressSelect()
{
    view()->endEditing(true);
    auto *picker = new SelectLocationCoordinateViewController;
    // The block is held by the picker and may run after this page is gone. The guarded pointer is
    // null then, and the address is ignored.
    QPointer<CreateOrganizationViewController> self(this);
    picker->setAddressSelectedBlock([self](const LocateAddressModelPtr &address) {
        if (self)
            self->takeAddress(address);
    });
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(picker, true);
    else
        picker->deleteLater();
}

void CreateOrganizationViewController::takeAddress(const LocateAddressModelPtr &address)
{
    // A null address changes nothing, so an earlier choice survives.
    if (!address)
        return;
    // The whole model is kept, because the field shows only address() while setParam also sends
    // the region and the coordinates.
    _locateModel = address;
    _addressTextField->setText(address->address());
    textAction();
}

void CreateOrganizationViewController::textAction()
{
    // Looks at the displayed texts, not at the chosen objects. A category without a name therefore
    // leaves the button disabled even though its dictionary is set.
    _doneBtn->setEnabled(!createOrganizationBlank(_nameTextField->text())
        && !createOrganizationBlank(_typeTextField->text())
        && !createOrganizationBlank(_addressTextField->text()));
}

sys::DictionaryPtr CreateOrganizationViewController::setParam() const
{
    // The name is put in at once. The category id and the address keys are added only when a
    // choice was made, so a missing choice means a missing key, not an empty one.
    sys::DictionaryPtr param = sys::Dictionary::create(
        {{"shortName", _nameTextField ? _nameTextField->text() : QString("")}});
    if (_typeSelectDic)
        param->set(QStringLiteral("subjectId"), sys::Value(_typeSelectDic)["id"].toString(""));
    if (_locateModel) {
        // Turns a null text into an empty one, so the four address keys hold a text whichever
        // parts the location lacks.
        const auto part = [](const QString &text) { return text.isNull() ? QString("") : text; };
        param->set(QStringLiteral("province"), part(_locateModel->province()));
        param->set(QStringLiteral("city"), part(_locateModel->city()));
        param->set(QStringLiteral("district"), part(_locateModel->district()));
        param->set(QStringLiteral("address"), part(_locateModel->address()));
        const vendor::Coordinate at = _locateModel->location();
        // Coordinates travel as text with six decimals: 31.2 becomes "31.200000".
        param->set(QStringLiteral("latitude"), sys::format("%.6f", at.latitude));
        param->set(QStringLiteral("longitude"), sys::format("%.6f", at.longitude));
    }
    return param;
}

void CreateOrganizationViewController::storeShortName(const QString &shortName)
{
    const sys::DictionaryPtr stored = NSUserDefaultsnuvo::loginUserInfo();
    // Works on a mutable copy, so the other stored entries survive. With nothing stored yet, it
    // starts from an empty mutable dictionary.
    const sys::DictionaryPtr info = stored ? stored->mutableCopy() : sys::Dictionary::create(true);
    info->set(kShortNameKey, shortName);
    NSUserDefaultsnuvo::setLoginUserInfo(info);
    // The account in memory is updated along with the stored info, so both give the same name.
    // Without an account only the stored info changes.
    if (ZQUserAccount *account = Common::shareInstance()->mainAccount())
        account->setShortName(shortName);
}

void CreateOrganizationViewController::doneBtnPressed(QObject *)
{
    view()->endEditing(true);
    ProgressHUDSimple::showLoading(QString(), view());
    // Copied before the request goes out, so the fallback below is the name at the time of the tap
    // even if the field changes meanwhile.
    const QString typed = _nameTextField->text();
    APIInstitutionWrapper::createOrgTask(
        setParam(),
        [this, typed](const HTTPRequestPtr &, const sys::Value &data) {
            // Without the accepted name the account would count as having no institution and
            // be sent back to creation; the name typed is what the server took.
            const QString accepted = data["shortName"].toString("");
            // Stored before the next screen is created, so that screen already finds the new name.
            storeShortName(createOrganizationBlank(accepted) ? typed : accepted);
            if (ui::NavigationController *nav = navigationController())
                nav->pushViewController(ViewControllerManager::makeScreen(kCreatedScreen), true);
            ProgressHUDSimple::closeLoadingView(view());
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // A failure leaves the fields and choices as they were, so the user can press the
            // button again.
            ProgressHUDSimple::closeLoadingView(view());
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), view(), kCreateToastSeconds);
        },
        this);
}

int CreateOrganizationViewController::numberOfComponentsInPickerView(ui::PickerView *)
{
    // The single column is component 0, the one typeSelect and finishSelectType ask for.
    return 1;
}

int CreateOrganizationViewController::numberOfRowsInComponent(ui::PickerView *, int)
{
    // The count comes from the same array titleForRow reads, which keeps the rows it is asked for
    // within range.
    return _typeArray ? int(_typeArray->count()) : 0;
}

double CreateOrganizationViewController::rowHeightForComponent(ui::PickerView *, int)
{
    return 30;
}

QString CreateOrganizationViewController::titleForRow(ui::PickerView *, int row, int)
{
    // A row without a "name" shows as empty instead of failing.
    return _typeArray ? _typeArray->at(row)["name"].toString("") : QString();
}
