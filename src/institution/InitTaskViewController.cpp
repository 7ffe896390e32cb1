/*
 * Runs the screen around the task table: it fetches the data on each appearance, lets the user
 * pick a logo, and saves or invites on request. A picked logo is scaled, written to a temporary
 * file and known from then on by the path kept in the helper's local data. Saving uploads that
 * file first, if there is one, and then posts the texts with the resulting storage id; a failed
 * upload still posts the texts but is reported as a logo failure. Inviting goes either through a
 * form in an alert or through a web page.
 */
#include "institution/InitTaskViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/ModelManager.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIImagenuvo.h"
#include "framework/ZQObjectButton.h"
#include "institution/InitTaskInviteCell.h"
#include "institution/InitTaskInviteView.h"
#include "institution/InitTaskTableViewHelper.h"
#include "shell/WebPageViewController.h"
#include "sys/AppHome.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Touch.h"
#include "vendor/PhotoPicker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

InitTaskViewController::InitTaskViewController(QObject *parent) : BaseViewController(parent) { }

InitTaskViewController::~InitTaskViewController()
{
    // The picked logo's file lives only as long as the screen that may still send it.
    removeLogoFile();
    // The base deletes the view after this body; an introduction that still has the focus then
    // hides the keyboard, and the helper must not lay out this half-destroyed screen for it.
    if (_tableViewHelper)
        _tableViewHelper->setUpdateBottomConstantCallback(nullptr);
}

void InitTaskViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setRightString([this](QObject *) { saveEditInfo(); }, kSaveTitle);
    setTitle(kTitle);
    auto *tap = new ui::TapGesture(this);
    tap->setDelegate(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hiddenKeyboard(); });
    view()->addGestureRecognizer(tap);

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableViewHelper = TableViewBaseHelper::initWithTableView<InitTaskTableViewHelper>(_tableView);
    _tableViewHelper->setParent(this);
    // The callbacks are stored in the helper, so they hold a weak pointer and do nothing once the
    // screen is gone.
    QPointer<InitTaskViewController> self(this);
    _tableViewHelper->setSelectCallback([self](const sys::Value &row) {
        // Reads the same "section" and "row" entries that the helper's logoImgViewTaped writes.
        if (self)
            self->didSelectedCellAtIndexPath(
                ui::IndexPath::forRow(int(row["row"].toInt()), int(row["section"].toInt())));
    });
    _tableViewHelper->setUpdateBottomConstantCallback([self](double height) {
        if (self)
            self->setBottomConstant(height);
    });
    _tableViewHelper->setInviteTeacherCallback([self](ui::Button *button) {
        if (self && button)
            self->popInviteTeacherByType(button->tag());
    });
}

void InitTaskViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Fetching on each appearance, not once at load, also refreshes the teachers and done marks
    // when the user returns from the pushed web page.
    getServiceData();
}

void InitTaskViewController::viewDidLayoutSubviews()
{
    const ui::Rect bounds = view()->bounds();
    // The table may not exist yet when a layout pass comes. The height gives way to the keyboard:
    // 568 with a keyboard of 216 leaves 352, and the clamp stops it at 0.
    if (_tableView)
        _tableView->setFrame(
            ui::Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - _bottomConstant)));
}

void InitTaskViewController::setBottomConstant(double constant)
{
    _bottomConstant = constant;
    // Applies the new height at once, without waiting for the next layout pass.
    viewDidLayoutSubviews();
}

bool InitTaskViewController::shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch)
{
    // Buttons and the logo keep their own taps; only the rest closes the keyboard.
    for (ui::View *v = touch.view; v && v != view(); v = v->superview()) {
        // The walk goes up from the touched view because a touch may land on a child of a button.
        // An image view counts only if it has a recognizer, so a tap on a teacher's picture still
        // closes the keyboard.
        if (qobject_cast<ui::Control *>(v)
            || (qobject_cast<ui::ImageView *>(v) && !v->gestureRecognizers().isEmpty()))
            return false;
    }
    return true;
}

void InitTaskViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

void InitTaskViewController::getServiceData()
{
    // A failed fetch is silent and leaves the table showing what it already had.
    APIInstitutionWrapper::getInitTaskSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) { _tableViewHelper->setInfo(data); },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void InitTaskViewController::didSelectedCellAtIndexPath(const ui::IndexPath &indexPath)
{
    if (indexPath.section != InitTaskTableViewHelper::LogoSection)
        return;
    vendor::PhotoPicker::shared().pickMedia(view(), vendor::PhotoPicker::SourceType::PhotoLibrary,
        true, false, this, [this](const vendor::MediaResult &result) {
            if (result.cancelled || !result.error.isNull())
                return;
            // The cropped picture wins when the picker returns one; otherwise the original is
            // used.
            const ui::Image &picked = result.info.editedImage.isNull() ? result.info.originalImage
                                                                       : result.info.editedImage;
            imagePickerControllerDidFinishPickingImage(picked);
        });
}

void InitTaskViewController::imagePickerControllerDidFinishPickingImage(const ui::Image &image)
{
    const ui::Image scaled
        = UIImagenuvo::zq_imageScaleToSize(image, ui::Size(kLogoSide, kLogoSide));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null picture and a failed encoding end the same way: the earlier pick, if there is one,
    // stays in place.
    if (scaled.isNull() || !scaled.pixels().save(&buffer, "JPEG", 100)) {
        sys::logWarning("institution", "the picked logo could not be encoded");
        return;
    }
    // A file of its own per pick: two screens (or two picks) never share or overwrite one.
    QDir().mkpath(sys::AppHome::tmp());
    QTemporaryFile file(sys::AppHome::tmp() + QStringLiteral("/logo-XXXXXX.jpg"));
    // The file has to outlast this function, since the table shows it and a later save reads it.
    // With automatic removal off, the failure branch below has to delete it by hand.
    file.setAutoRemove(false);
    // A short write or a failed flush counts as a failure too, so a truncated picture is never
    // offered for upload.
    if (!file.open() || file.write(jpeg) != jpeg.size() || !file.flush()) {
        sys::logWarning("institution", "the picked logo could not be written");
        file.remove();
        return;
    }
    file.close();
    // The order matters: removeLogoFile takes the old path from the helper, so it must run before
    // the new path replaces it. It also runs only after the new file is complete, so a failed pick
    // costs nothing.
    removeLogoFile();
    _tableViewHelper->setLocalLogoImgPath(file.fileName());
}

void InitTaskViewController::removeLogoFile()
{
    if (!_tableViewHelper)
        return;
    const QString path = _tableViewHelper->localImgPath();
    // Deletes the file but leaves its path in the helper. A caller that lives on must replace or
    // remove that entry straight afterwards.
    if (!path.isEmpty())
        QFile::remove(path);
}

void InitTaskViewController::saveEditInfo()
{
    ProgressHUDSimple::showLoading(kLoadingText, view());
    const QString path = _tableViewHelper->localImgPath();
    if (path.isEmpty()) {
        // With no new logo the upload is skipped and the texts are posted directly.
        postEditInfoToServerWithLogoStorageId(kNoLogoStorageId);
        return;
    }
    uploadLogo(path);
}

void InitTaskViewController::uploadLogo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable logo does not hold back the texts; the flag makes the final message report
        // the logo as failed.
        postEditInfoToServerWithLogoStorageId(kNoLogoStorageId, true);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (!_uploadClient)
        _uploadClient = new ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostOrgApi(), this);
    _uploadClient->clearOwnCookies();
    // The bare file name, as the album sends it: the device's folders are nobody else's.
    const QString fileName = QFileInfo(path).fileName();
    _uploadClient->POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [bytes, fileName](ZQMultipartFormData &form) {
            form.appendPartWithFileData(
                bytes, ZQHTTPClient::kAttachmentName, fileName, QStringLiteral("image/jpg"));
        },
        [this, path](const sys::HttpResponse &, const sys::Value &object) {
            const sys::Value data = object["data"];
            // A completed request is not enough: the body must carry its own status of 200 and a
            // data dictionary, otherwise this counts as a failed upload.
            if (object["status"].toInt() != 200 || !data.dictionary()) {
                postEditInfoToServerWithLogoStorageId(kNoLogoStorageId, true);
                return;
            }
            const QString storageId = data["storageId"].toString(kNoLogoStorageId);
            // The user may pick another logo while this one is uploading. The path is then
            // different and is kept for the next save; only the logo just sent is dropped. The
            // file goes first, because removeLogoFile finds it through the entry removed next.
            if (_tableViewHelper->localImgPath() == path) {
                removeLogoFile();
                _tableViewHelper->localData()->remove(InitTaskTableViewHelper::kLocalImgPathKey);
            }
            postEditInfoToServerWithLogoStorageId(storageId);
        },
        [this](const sys::HttpResponse &, const sys::Error &) {
            postEditInfoToServerWithLogoStorageId(kNoLogoStorageId, true);
        },
        this);
}

void InitTaskViewController::postEditInfoToServerWithLogoStorageId(
    const QString &storageId, bool logoFailed)
{
    const sys::DictionaryPtr param = sys::Dictionary::create({{"logoStorageId", storageId}});
    const sys::DictionaryPtr local = _tableViewHelper->localData();
    for (const QString &key :
        {InitTaskTableViewHelper::kJianJieKey, InitTaskTableViewHelper::kBiaoQianKey}) {
        // A text without a local entry, as when saving before the first fetch has answered, is
        // left out of the request and not sent as an empty one.
        if (local->contains(key))
            param->set(key, local->value(key));
    }
    APIInstitutionWrapper::saveInitTask(
        param,
        [this, logoFailed](const HTTPRequestPtr &, const sys::Value &) {
            if (logoFailed) {
                // The texts are saved, the logo is not: say so and keep the picked logo for
                // another try rather than leave on a success.
                ProgressHUDSimple::showErrorThenHide(kLogoFailedText, view());
                getServiceData();
                return;
            }
            // The screen may be closed while the success message is showing, so the pop goes
            // through a weak pointer and also checks for a navigation controller.
            QPointer<InitTaskViewController> self(this);
            ProgressHUDSimple::showSuccessThenHide(kSavedText, view(), this, [self] {
                if (self && self->navigationController())
                    self->navigationController()->popViewController(true);
            });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
        },
        this);
}

void InitTaskViewController::popInviteTeacherByType(int type)
{
    if (type == InitTaskInviteCell::InviteTag) {
        auto *form = new InitTaskInviteView(
            ui::Rect(0, 0, InitTaskInviteView::kWidth, InitTaskInviteView::kHeight));
        form->inviteButton()->addTarget(
            this, [this](ui::Control *sender) { inviteTeacher(static_cast<ui::Button *>(sender)); },
            ui::Control::kTouchUpInside);
        // The alert is remembered so that inviteTeacher can close it once the server has accepted
        // the invitation.
        _inviteAlertView = CusAlertView::showSimpleAlertWithTitle(
            kInviteAlertTitle, QString(), QString(), QStringList(), form, nullptr);
    } else if (type == InitTaskInviteCell::QuickInviteTag) {
        auto *page = new WebPageViewController;
        page->setUrlPath(ModelManager::defaultManager().teacherCourseInfoModel()->teacherEditUrl);
        if (ui::NavigationController *nav = navigationController())
            nav->pushViewController(page, true);
        else
            page->deleteLater();
    }
}

void InitTaskViewController::inviteTeacher(ui::Button *sender)
{
    auto *button = qobject_cast<ZQObjectButton *>(sender);
    // The form travels as a weak pointer inside the button's object. A sender of another class, an
    // object of another type or a form already deleted all end in null and stop the invitation.
    // The copy must stay alive while formRef points into it.
    const std::any object = button ? button->object() : std::any();
    const auto *formRef = std::any_cast<QPointer<InitTaskInviteView>>(&object);
    InitTaskInviteView *form = formRef ? formRef->data() : nullptr;
    if (!form)
        return;
    if (form->teacherName().isEmpty()) {
        ProgressHUDSimple::showWindowMessageThenHide(kNoNameText);
        return;
    }
    if (form->teacherPhone().isEmpty()) {
        ProgressHUDSimple::showWindowMessageThenHide(kNoPhoneText);
        return;
    }
    const sys::DictionaryPtr param = sys::Dictionary::create({{"name", form->teacherName()},
        {"mobile", form->teacherPhone()}, {"countryCode", form->countryCode()}});
    APIInstitutionWrapper::inviteTeacher(
        param,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            // Fetching again brings the new teacher into the table. On an error the alert stays
            // open with its entries, so the user can correct them and try again.
            getServiceData();
            if (_inviteAlertView)
                _inviteAlertView->dismiss(nullptr);
            ProgressHUDSimple::showMessageThenHide(kInvitedText, view());
        },
        [](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showWindowMessageThenHide(NSErrorAPIResponse::reason(error));
        },
        this);
}
