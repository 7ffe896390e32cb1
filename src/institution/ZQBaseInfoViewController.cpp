/*
 * Shows an institution's profile as a two-section table and starts the editing of each part. The
 * rows are dictionaries in _dataArr: buildRows fills them from cached account data, then
 * requestServer fetches the profile on each appearance and updateData writes it into the same rows
 * and reloads the table. A tap goes through didSelectRowAtIndexPath to an editor screen, the
 * category picker, the logo upload, an alert or the voice screen. After a logo or category is
 * saved, the profile is fetched again instead of being patched locally. Request callbacks hold the
 * controller through a QPointer and do nothing to it once it is gone.
 */
#include "institution/ZQBaseInfoViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "institution/ZQbaseInfoTableViewCell.h"
#include "kit/UIActionSheetZQCKBlocks.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "vendor/PhotoPicker.h"

#include <QUrl>

#include <cmath>

namespace {

namespace J = NSDictionaryJsonObject;

// These values and the row values below are used as indexes into _dataArr, so their order must
// match the lists in buildRows. Moving a row in one place only would put server data and tap
// actions on the wrong row.
enum BaseInfoSection { kBaseInfoBasic = 0, kBaseInfoMedia = 1 };
enum BaseInfoBasicRow {
    kBaseInfoLogoRow = 0,
    kBaseInfoNameRow = 1,
    kBaseInfoTypeRow = 2,
    kBaseInfoAddressRow = 3,
    kBaseInfoSummeryRow = 4,
};
enum BaseInfoMediaRow { kBaseInfoAlbumRow = 0, kBaseInfoVoiceRow = 1 };

// Audit states of the profile objects.
constexpr qint64 kBaseInfoInReview = 0;
constexpr qint64 kBaseInfoPassed = 1;
constexpr qint64 kBaseInfoRejected = 2;

constexpr double kBaseInfoHeaderFont = 13;
constexpr double kBaseInfoHeaderLeft = 15;
constexpr double kBaseInfoHeaderTop = 10;
constexpr double kBaseInfoToolFont = 15;
constexpr double kBaseInfoSeeLeft = 12;
constexpr double kBaseInfoSeeWidth = 95;
constexpr double kBaseInfoDoneRight = 50;
constexpr double kBaseInfoToolButtonWidth = 35;
constexpr double kBaseInfoCancelGap = 60;

// One encoder shared by all instances. While it is empty, takeLogo encodes with the image's own
// jpegData at quality 1.0.
ZQBaseInfoViewController::JpegEncoder &baseInfoEncoder()
{
    static ZQBaseInfoViewController::JpegEncoder encoder;
    return encoder;
}

// Makes one table row. The dictionary is changed in place later: setInfo replaces "info", and the
// logo row also carries "icon".
sys::DictionaryPtr baseInfoRow(const QString &name, const QString &info)
{
    return sys::Dictionary::create({{"name", name}, {"info", info}});
}

}  // namespace

void ZQBaseInfoViewController::setJpegEncoderForTesting(JpegEncoder encoder)
{
    baseInfoEncoder() = std::move(encoder);
}

QString ZQBaseInfoViewController::logoImageUrl(const QString &url)
{
    // An address that already contains "@" is returned as it is; others get the size suffix.
    if (url.contains(u'@'))
        return url;
    // The screen scale goes in as a whole number, so 2.0 becomes 2 and 1.5 would be cut to 1.
    return url
        + sys::format(kLogoUrlSuffix, kLogoUrlSide, kLogoUrlSide, qint64(ui::Screen::scale()));
}

QString ZQBaseInfoViewController::typePageUrl()
{
    // The page is never loaded over plain http: the site's host is kept, the scheme is not.
    QUrl url(ZQDeployEnv::sharedInstance()->hostMainStation());
    url.setScheme(QStringLiteral("https"));
    // The path, query and fragment of the configured address are all replaced, so from here only
    // its host part, with any port, survives.
    url.setPath(kTypePagePath);
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}

// The audit state outranks the text. State 2 gives kRejected and state 0 gives kInReview; in other
// states the short name is shown, or kNotSet when it is empty. The status falls back to 0, so an
// entry without one reads as in review.
QString ZQBaseInfoViewController::nameInfo(const sys::DictionaryPtr &name)
{
    const sys::Value value(name);
    QString text = J::stringValueForKey(value, QStringLiteral("shortName"), QString());
    if (text.isEmpty())
        text = kNotSet;
    const qint64 status = J::integerValueForKey(value, QStringLiteral("status"), 0);
    if (status == kBaseInfoRejected)
        return kRejected;
    if (status == kBaseInfoInReview)
        return kInReview;
    return text;
}

// Unlike nameInfo, a passed introduction shows kSet and not its text, and one in review shows the
// text itself. With status 0 and the content "Piano lessons" the row reads "Piano lessons"; with
// status 1 it reads kSet.
QString ZQBaseInfoViewController::summeryInfo(const sys::DictionaryPtr &summery)
{
    const sys::Value value(summery);
    QString text = J::stringValueForKey(value, QStringLiteral("content"), QString());
    if (text.isEmpty())
        text = kNotSet;
    const qint64 status = J::integerValueForKey(value, QStringLiteral("status"), 0);
    if (status == kBaseInfoRejected)
        return kRejected;
    if (status == kBaseInfoPassed)
        return kSet;
    return text;
}

ZQBaseInfoViewController::ZQBaseInfoViewController(QObject *parent) : BaseViewController(parent)
{
    setTitle(kTitle);
}

ZQBaseInfoViewController::~ZQBaseInfoViewController()
{
    // The table and the picker call back into this object, so both are detached before it goes
    // away.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    if (_customPickerView)
        _customPickerView->setDelegate(nullptr);
}

void ZQBaseInfoViewController::buildRows()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Without a main account the person is looked up under id 0.
    ZQPerson person(account ? account->personId() : 0);
    // The cached person gives the logo and name something to show before the first answer. Its
    // keys, "avatar" and "short_name", differ from those updateData reads from the server.
    const sys::Value cached(person.data());
    const sys::DictionaryPtr logo = baseInfoRow(kLogoTitle, QString(""));
    logo->set(QStringLiteral("icon"), J::stringValueForKey(cached, "avatar", QString("")));
    // The outer list is the sections and the inner lists are their rows, in the order of the enums
    // at the top.
    _dataArr = {
        {
            logo,
            baseInfoRow(kNameTitle, J::stringValueForKey(cached, "short_name", QString(""))),
            baseInfoRow(kTypeTitle, kNotSet),
            baseInfoRow(kAddressTitle, kNotSet),
            baseInfoRow(kSummeryTitle, kNotSet),
        },
        {
            baseInfoRow(kAlbumTitle, QString("")),
            baseInfoRow(kVoiceTitle, kNotRecorded),
        },
    };
}

// An index outside either list gives a null pointer, because value() falls back to a default at
// both levels. Callers have to check for it unless buildRows has run and the index is one of the
// enum values.
sys::DictionaryPtr ZQBaseInfoViewController::row(int section, int index) const
{
    return _dataArr.value(section).value(index);
}

void ZQBaseInfoViewController::setInfo(int section, int index, const QString &info)
{
    // A position without a row is skipped silently.
    if (const sys::DictionaryPtr r = row(section, index))
        r->set(QStringLiteral("info"), info);
}

void ZQBaseInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // The rows must exist before the table gets its data source, and before the first answer,
    // which updateData writes into them.
    buildRows();
    _typeSelectIndex = 0;

    ui::Rect frame = view()->bounds();
    frame.setHeight(frame.height() - kBottomInset);
    _tableView = new ui::TableView(frame, ui::TableView::Style::Grouped, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // This indicator belongs to the category request: both callbacks of requestTypeInfo close it,
    // while the profile fetch in requestServer does not touch it.
    ProgressHUDSimple::showLoading(QString(), view());
    requestTypeInfo();
}

void ZQBaseInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    view()->endEditing(true);
    // Fetching on each appearance is what brings in a change made on a pushed editor screen when
    // the user comes back.
    requestServer();
}

void ZQBaseInfoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Rows that push a screen are deselected here; those that open a sheet, picker or alert do it
    // themselves, since this screen stays in place.
    deselectSelectedRow();
}

void ZQBaseInfoViewController::deselectSelectedRow()
{
    // A negative section counts as no selection. The stored path is not cleared afterwards, so a
    // later call deselects the same row again.
    if (_tableView && _selectCellIndex.section >= 0)
        _tableView->deselectRowAtIndexPath(_selectCellIndex, true);
}

void ZQBaseInfoViewController::requestServer()
{
    // The pointer turns null when the controller is destroyed, so a late answer is ignored.
    QPointer<ZQBaseInfoViewController> self(this);
    // A failed refresh keeps what the rows show and says nothing.
    APIInstitutionWrapper::getServiceBaseInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            self->_resultDic = data.dictionary();
            self->updateData();
        },
        nullptr, this);
}

void ZQBaseInfoViewController::requestTypeInfo()
{
    QPointer<ZQBaseInfoViewController> self(this);
    APIInstitutionWrapper::getAllClassTypeWithLevel(
        QStringLiteral("1"),
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            // Until this is set the picker has no rows, and confirming it yields no category.
            self->_typeArray = J::arrayValueForKey(data, QStringLiteral("subList"));
        },
        [self](const HTTPRequestPtr &, const sys::Error &) {
            if (self)
                ProgressHUDSimple::closeLoadingView(self->view());
        },
        this);
}

// Copies _resultDic into the rows and the state fields the cells read. The logo, name and
// introduction dictionaries are kept whole as well: the logo's id is needed when a new one is
// saved, and the other two are handed to their editor screens.
void ZQBaseInfoViewController::updateData()
{
    const sys::Value result(_resultDic);
    // Logo.
    _logoDic = J::dictionaryValueForKey(result, QStringLiteral("logo"));
    const sys::Value logo(_logoDic);
    // The row is used without a null check, which relies on buildRows having run in viewDidLoad.
    row(kBaseInfoBasic, kBaseInfoLogoRow)
        ->set(
            QStringLiteral("icon"), J::stringValueForKey(logo, QStringLiteral("url"), QString("")));
    // The state and the reason are kept apart from the row dictionary; cellForRowAtIndexPath
    // passes both to the logo cell.
    _iconState = J::integerValueForKey(logo, QStringLiteral("status"), 0);
    _reason = J::stringValueForKey(logo, QStringLiteral("reason"), QString(""));
    // Name.
    _nameDic = J::dictionaryValueForKey(result, QStringLiteral("name"));
    setInfo(kBaseInfoBasic, kBaseInfoNameRow, nameInfo(_nameDic));
    // Kept beside the text because the cell colours a rejected name by state, not by comparing the
    // displayed string.
    _nameState = J::integerValueForKey(sys::Value(_nameDic), QStringLiteral("status"), 0);
    // Category and address, as they come.
    setInfo(kBaseInfoBasic, kBaseInfoTypeRow,
        J::stringValueForKey(sys::Value(J::dictionaryValueForKey(result, "subject")),
            QStringLiteral("subjectName"), QString("")));
    // The kNotSet texts from buildRows last only until the first answer: the category and address
    // rows are overwritten even if the answer has no such entry.
    setInfo(kBaseInfoBasic, kBaseInfoAddressRow,
        J::stringValueForKey(sys::Value(J::dictionaryValueForKey(result, "address")),
            QStringLiteral("address"), QString("")));
    // Introduction.
    _oneWordDic = J::dictionaryValueForKey(result, QStringLiteral("summery"));
    setInfo(kBaseInfoBasic, kBaseInfoSummeryRow, summeryInfo(_oneWordDic));
    _oneState = J::integerValueForKey(sys::Value(_oneWordDic), QStringLiteral("status"), 0);
    // Album and voice.
    const sys::Value album(J::dictionaryValueForKey(result, QStringLiteral("album")));
    // The count is formatted as an object, so it need not be of one particular type in the answer.
    setInfo(kBaseInfoMedia, kBaseInfoAlbumRow,
        sys::format("%@", J::objectValueForKey(album, QStringLiteral("num"))));
    const sys::DictionaryPtr audio = J::dictionaryValueForKey(result, QStringLiteral("audio"));
    // The presence of the key decides; its value is not read.
    setInfo(kBaseInfoMedia, kBaseInfoVoiceRow,
        audio && audio->contains(QStringLiteral("isHave")) ? kRecorded : kNotRecorded);
    if (_tableView)
        _tableView->reloadData();
}

void ZQBaseInfoViewController::requestSaveTypeInfo()
{
    const sys::DictionaryPtr param = sys::Dictionary::create();
    // Without a confirmed category the key is left out; a category without an id sends "".
    if (_typeSelectDic) {
        param->set(QStringLiteral("subjectId"),
            J::stringValueForKey(sys::Value(_typeSelectDic), QStringLiteral("id"), QString("")));
    }
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<ZQBaseInfoViewController> self(this);
    APIInstitutionWrapper::saveLessonTypeTask(
        param,
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            // The category row is not changed here; it gets its new text when this fetch is
            // answered.
            self->requestServer();
            ProgressHUDSimple::showSuccessThenHide(kTypeSavedText, self->view());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

void ZQBaseInfoViewController::requestUpLoadImageServerWithLogoStorageId(const QString &storageId)
{
    const sys::DictionaryPtr param = sys::Dictionary::create({{"storageId", storageId}});
    // The id of the current logo entry is sent along if the last answer had one; otherwise the
    // request carries only the storage id.
    if (_logoDic && _logoDic->contains(QStringLiteral("id")))
        param->set(QStringLiteral("id"), _logoDic->value("id"));
    QPointer<ZQBaseInfoViewController> self(this);
    APIInstitutionWrapper::saveLogoTask(
        param,
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            // Fetches the logo's new address and audit state, which updateData then puts into the
            // row and _iconState.
            self->requestServer();
            ProgressHUDSimple::showSuccessThenHide(kLogoSavedText, self->view());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

// Takes charge of the screen passed in. Null is ignored, so the result of makeScreen can be handed
// over unchecked, and without a navigation controller the screen is deleted, as nothing else would
// own it.
void ZQBaseInfoViewController::pushScreen(ui::ViewController *screen)
{
    if (!screen)
        return;
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void ZQBaseInfoViewController::turnToupdateLogo()
{
    QPointer<ZQBaseInfoViewController> self(this);
    UIActionSheetZQCKBlocks::zqck_showInView(view(), kLogoSheetTitle, kSheetCancel, QString(),
        {kCameraOption, kLibraryOption}, [self](ui::ActionSheet *, qint64 index) {
            // The index follows the order of the options: 0 is the camera, 1 the library. Other
            // indexes, such as that of a cancel, do nothing.
            if (self && (index == 0 || index == 1))
                self->pickLogo(index == 0);
        });
    deselectSelectedRow();
}

void ZQBaseInfoViewController::pickLogo(bool camera)
{
    vendor::PhotoPicker &picker = vendor::PhotoPicker::shared();
    // Choosing the camera on a device without one ends here without a message.
    if (camera && !picker.isCameraAvailable())
        return;
    QPointer<ZQBaseInfoViewController> self(this);
    picker.pickMedia(view()->window(),
        camera ? vendor::PhotoPicker::SourceType::Camera
               : vendor::PhotoPicker::SourceType::PhotoLibrary,
        true, false, this, [self, camera](const vendor::MediaResult &result) {
            // A cancelled or failed pick leaves the current logo alone and shows nothing.
            if (self && !result.cancelled && result.error.isNull())
                self->takeLogo(result.info.editedImage, camera);
        });
}

void ZQBaseInfoViewController::takeLogo(const ui::Image &edited, bool camera)
{
    if (edited.isNull())
        return;
    _avatarImage = edited;
    // One encoding: the bytes checked are the bytes sent, under the type they are.
    const JpegEncoder &encoder = baseInfoEncoder();
    const QByteArray jpeg = encoder ? encoder(edited) : edited.jpegData(1.0);
    // The limit is exclusive, so an image of exactly kMaxLogoBytes is refused. An encoding that
    // produced no bytes is refused with the same message.
    if (jpeg.isEmpty() || jpeg.size() >= kMaxLogoBytes) {
        ProgressHUDSimple::showErrorThenHide(kTooLargeText, view());
        // The picker stays for another choice.
        pickLogo(camera);
        // The refused bytes are not uploaded; the reopened picker leads back into this method with
        // a new image.
        return;
    }
    uploadLogo(jpeg);
}

// First of two steps: the file is stored and yields a storage id, then
// requestUpLoadImageServerWithLogoStorageId makes that stored file the logo. A failure in this
// step leaves the saved logo untouched.
void ZQBaseInfoViewController::uploadLogo(const QByteArray &jpeg)
{
    // Created for this one upload; whichever callback runs disposes of it with deleteLater, which
    // lets the callback finish first.
    auto *client = new ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostOrgApi(), this);
    QPointer<ZQBaseInfoViewController> self(this);
    client->POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [jpeg](ZQMultipartFormData &form) {
            form.appendPartWithFileData(
                jpeg, ZQHTTPClient::kAttachmentName, kLogoFileName, kLogoMimeType);
        },
        [self, client](const sys::HttpResponse &, const sys::Value &answer) {
            client->deleteLater();
            if (!self)
                return;
            // Only a stored file is saved as the logo: a refused upload never replaces it.
            const QString storageId = J::stringValueForKey(
                sys::Value(J::dictionaryValueForKey(answer, QStringLiteral("data"))),
                QStringLiteral("storageId"), QString(""));
            // A reply that arrives is not yet a success: its own status must be 200 and the
            // storage id must not be empty. A reply without a status counts as 0 and fails.
            if (J::integerValueForKey(answer, QStringLiteral("status"), 0) != 200
                || storageId.isEmpty()) {
                ProgressHUDSimple::showErrorThenHide(kLogoFailedText, self->view());
                return;
            }
            self->requestUpLoadImageServerWithLogoStorageId(storageId);
        },
        [self, client](const sys::HttpResponse &, const sys::Error &) {
            client->deleteLater();
            if (self)
                ProgressHUDSimple::showErrorThenHide(kLogoFailedText, self->view());
        },
        this);
}

void ZQBaseInfoViewController::turnToUpdateName()
{
    ViewControllerManager::ScreenArguments arguments;
    // The editor starts from the name entry of the last answer, which is null if none has arrived
    // yet.
    arguments.options = _nameDic;
    pushScreen(ViewControllerManager::makeScreen(kNameEditorScreen, arguments));
}

void ZQBaseInfoViewController::turnToUpdateIntroduction()
{
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = _oneWordDic;
    pushScreen(ViewControllerManager::makeScreen(kSummeryEditorScreen, arguments));
}

// Builds the picker's tool bar on the first call and returns the same view afterwards. Its layout
// is fixed by the screen's width at that first call.
ui::View *ZQBaseInfoViewController::toolView()
{
    if (_toolView)
        return _toolView;
    const double width = view()->bounds().width();
    _toolView = new ui::View(ui::Rect(0, 0, width, kToolBarHeight));
    _toolView->setBackgroundColor(ui::Color::whiteColor());
    // Each button gets a member function pointer as its action, so the three differ only in title,
    // colour, frame and method.
    auto makeButton = [this](const QString &title, const ui::Color &color, const ui::Rect &frame,
                          void (ZQBaseInfoViewController::*action)()) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _toolView);
        button->setFrame(frame);
        button->setTitle(title);
        button->setTitleColor(color);
        button->titleLabel()->setFont(ui::Font::system(kBaseInfoToolFont));
        button->addTarget(
            this, [this, action](ui::Control *) { (this->*action)(); },
            ui::Control::kTouchUpInside);
    };
    makeButton(kSeeTypesTitle, UIColorQMConstant::zq_orange(),
        ui::Rect(kBaseInfoSeeLeft, 0, kBaseInfoSeeWidth, kToolBarHeight),
        &ZQBaseInfoViewController::seeAllTypesAction);
    // Both right-hand buttons are placed from the right edge. At a width of 375 the done button
    // starts at 375 - 50 - 35 = 290 and the cancel button at 290 - 60 = 230, which leaves 25
    // points between them.
    const double doneX = width - kBaseInfoDoneRight - kBaseInfoToolButtonWidth;
    makeButton(kDoneTitle, UIColorQMConstant::zq_gray_500(),
        ui::Rect(doneX, 0, kBaseInfoToolButtonWidth, kToolBarHeight),
        &ZQBaseInfoViewController::finishSelectTypeAction);
    makeButton(kCancelTitle, UIColorQMConstant::zq_gray_500(),
        ui::Rect(doneX - kBaseInfoCancelGap, 0, kBaseInfoToolButtonWidth, kToolBarHeight),
        &ZQBaseInfoViewController::cancelSelectTypeAction);
    return _toolView;
}

void ZQBaseInfoViewController::turnToTypeSelect()
{
    view()->endEditing(true);
    if (_customPickerView) {
        // The tool bar lives on; only the picker around it is made anew.
        if (_toolView)
            _toolView->removeFromSuperview();
        // The old picker is detached before it is dismissed, so its closing cannot call back into
        // this controller.
        _customPickerView->setDelegate(nullptr);
        _customPickerView->dismiss();
    }
    _customPickerView = new CustomPickerView(this, toolView());
    _customPickerView->setDelegate(this);
    _customPickerView->show();
    // Opens on the last confirmed category, or on the first one if none has been confirmed.
    _customPickerView->pickerView()->selectRow(_typeSelectIndex, 0, false);
    deselectSelectedRow();
}

void ZQBaseInfoViewController::seeAllTypesAction()
{
    auto *page = new WebPageViewController;
    page->setUrlPath(typePageUrl());
    pushScreen(page);
}

// Confirms the picked category and saves it. The index is kept for the next opening of the picker,
// and the dictionary supplies the id that requestSaveTypeInfo sends.
void ZQBaseInfoViewController::finishSelectTypeAction()
{
    if (_customPickerView) {
        const int selected = _customPickerView->pickerView()->selectedRowInComponent(0);
        // A picker that reports no selection as a negative row counts as the first category: -1
        // becomes 0.
        _typeSelectIndex = qMax(0, selected);
        // With a missing or empty list index 0 is out of range too, so the category becomes null
        // and the save goes out without a subjectId.
        _typeSelectDic = _typeArray && _typeSelectIndex < _typeArray->count()
            ? _typeArray->at(_typeSelectIndex).dictionary()
            : nullptr;
        // Dismissed only after the selected row has been read from it.
        cancelSelectTypeAction();
    }
    requestSaveTypeInfo();
}

void ZQBaseInfoViewController::cancelSelectTypeAction()
{
    // Only closes the picker. _typeSelectIndex is left as it was, so a wheel turned and then
    // cancelled is back at the confirmed row next time.
    if (_customPickerView)
        _customPickerView->dismiss();
}

// The picker's own cancel request ends the same way as the cancel button in the tool bar.
void ZQBaseInfoViewController::custonPickerViewCancleBtnpressed(CustomPickerView *)
{
    cancelSelectTypeAction();
}

void ZQBaseInfoViewController::turnToaddressSelect()
{
    view()->endEditing(true);
    // The address is not edited here; tapping its row only shows a message.
    ui::AlertView::show(kAlertTitle, kAddressMessage, kAlertOk, {}, this, nullptr);
    deselectSelectedRow();
}

void ZQBaseInfoViewController::turnToPhotos()
{
    pushScreen(ViewControllerManager::makeScreen(kAlbumScreen));
}

// Fetches the voice details before opening the screen, so the push waits for the answer while the
// loading indicator is up.
void ZQBaseInfoViewController::turnToVoice()
{
    ProgressHUDSimple::showLoading(kVoiceLoading, view());
    QPointer<ZQBaseInfoViewController> self(this);
    // A failed request opens the screen with no greeting.
    auto open = [self](const sys::DictionaryPtr &detail) {
        if (!self)
            return;
        ProgressHUDSimple::closeLoadingView(self->view());
        ViewControllerManager::ScreenArguments arguments;
        // An empty dictionary stands in for a missing one, so the screen's options are not null.
        arguments.options = detail ? detail : sys::Dictionary::create();
        self->pushScreen(ViewControllerManager::makeScreen(kVoiceScreen, arguments));
    };
    APIInstitutionWrapper::getVoiceInfoDetailSuccess(
        [open](const HTTPRequestPtr &, const sys::Value &data) { open(data.dictionary()); },
        [open](const HTTPRequestPtr &, const sys::Error &) { open(nullptr); }, this);
}

int ZQBaseInfoViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_dataArr.size());
}

int ZQBaseInfoViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // A section outside the list has no rows, as value() returns an empty list for it.
    return int(_dataArr.value(section).size());
}

ui::TableViewCell *ZQBaseInfoViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const sys::Value data(row(indexPath.section, indexPath.row));
    const QString name = J::stringValueForKey(data, QStringLiteral("name"), QString(""));
    // The logo row has its own cell class and reuse identifier, so its cells are not mixed with
    // the plain ones.
    if (indexPath.section == kBaseInfoBasic && indexPath.row == kBaseInfoLogoRow) {
        const QString identifier = QStringLiteral("logoCell");
        auto *cell = qobject_cast<ZQbaseInfoTableViewCell *>(
            tableView->dequeueReusableCellWithIdentifier(identifier));
        // The cast gives null both when nothing can be reused and when the cell is of another
        // class; a new one is made in either case.
        if (!cell)
            cell = new ZQbaseInfoTableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->setBackgroundColor(ui::Color::whiteColor());
        cell->setTitle(name);
        cell->setRightImageSize(ui::Size(kLogoImageSide, kLogoImageSide));
        // The row keeps the plain address; the size suffix is added only for display.
        cell->setRightImageUrl(
            logoImageUrl(J::stringValueForKey(data, QStringLiteral("icon"), QString(""))));
        cell->setNoticeStr(kLogoNotice);
        cell->setNoticeReason(_reason);
        cell->setIconState(_iconState);
        return cell;
    }
    const QString identifier = QStringLiteral("infoCell");
    auto *cell = qobject_cast<ZQBaseTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, identifier);
        // Set once at creation because it is the same for all info rows. What differs between rows
        // is set below on each use, since a reused cell still shows its previous row.
        cell->setSubTitleFont(ui::Font::system(kBaseInfoHeaderFont));
    }
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->setTitle(name);
    cell->setSubTitle(J::stringValueForKey(data, QStringLiteral("info"), QString("")));
    // The last row of a section has no line under it: of the five basic rows, index 4 goes
    // without, and of the two media rows, index 1.
    cell->setHaveLine(indexPath.row < _dataArr.value(indexPath.section).size() - 1);
    // Only the name and the introduction turn red here; a rejected logo is shown by its own cell
    // through the state and reason.
    const bool rejected = indexPath.section == kBaseInfoBasic
        && ((indexPath.row == kBaseInfoNameRow && _nameState == kBaseInfoRejected)
            || (indexPath.row == kBaseInfoSummeryRow && _oneState == kBaseInfoRejected));
    // The grey is set explicitly too, or a cell reused from a rejected row would stay red.
    cell->setSubTitleColor(
        rejected ? UIColorQMConstant::zq_red() : UIColorQMConstant::zq_gray_400());
    return cell;
}

double ZQBaseInfoViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // This test must match the one in cellForRowAtIndexPath, or the taller height would go to a
    // plain cell.
    return indexPath.section == kBaseInfoBasic && indexPath.row == kBaseInfoLogoRow ? kLogoRowHeight
                                                                                    : kRowHeight;
}

double ZQBaseInfoViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double ZQBaseInfoViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

ui::View *ZQBaseInfoViewController::viewForHeaderInSection(ui::TableView *tableView, int section)
{
    auto *header = new ui::View(ui::Rect(0, 0, tableView->bounds().width(), kHeaderHeight));
    auto *label = new ui::Label(
        ui::Rect(kBaseInfoHeaderLeft, kBaseInfoHeaderTop,
            tableView->bounds().width() - kBaseInfoHeaderLeft, kHeaderHeight - kBaseInfoHeaderTop),
        header);
    label->setFont(ui::Font::system(kBaseInfoHeaderFont));
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    label->setText(section == kBaseInfoBasic ? kBasicSection : kMediaSection);
    return header;
}

ui::View *ZQBaseInfoViewController::viewForFooterInSection(ui::TableView *tableView, int)
{
    // An empty view that only makes space below the section.
    return new ui::View(ui::Rect(0, 0, tableView->bounds().width(), kFooterHeight));
}

void ZQBaseInfoViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // Stored before the dispatch, because several of the methods called below deselect the row
    // through this path.
    _selectCellIndex = indexPath;
    if (indexPath.section == kBaseInfoBasic) {
        switch (indexPath.row) {
        case kBaseInfoLogoRow:
            turnToupdateLogo();
            return;
        case kBaseInfoNameRow:
            turnToUpdateName();
            return;
        case kBaseInfoTypeRow:
            turnToTypeSelect();
            return;
        case kBaseInfoAddressRow:
            turnToaddressSelect();
            return;
        case kBaseInfoSummeryRow:
            turnToUpdateIntroduction();
            return;
        default:
            return;
        }
    }
    // Reached only for sections other than the basic one, so these row values are media rows.
    if (indexPath.row == kBaseInfoAlbumRow)
        turnToPhotos();
    else if (indexPath.row == kBaseInfoVoiceRow)
        turnToVoice();
}

int ZQBaseInfoViewController::numberOfComponentsInPickerView(ui::PickerView *)
{
    return 1;
}

int ZQBaseInfoViewController::numberOfRowsInComponent(ui::PickerView *, int)
{
    // Zero until the category list has arrived, so the picker can be opened before then and is
    // simply empty.
    return _typeArray ? int(_typeArray->count()) : 0;
}

double ZQBaseInfoViewController::rowHeightForComponent(ui::PickerView *, int)
{
    return kPickerRowHeight;
}

QString ZQBaseInfoViewController::titleForRow(ui::PickerView *, int row, int)
{
    // Rows outside the list get a null title, which also covers a list that is not there yet.
    if (!_typeArray || row < 0 || row >= _typeArray->count())
        return QString();
    return J::stringValueForKey(_typeArray->at(row), QStringLiteral("name"), QString(""));
}
