/*
 * Runs the certification screen, where three forms share one frame and one is visible at a time.
 * The kind and audit state on file decide the tabs, the tab opened first and whether its form can
 * be edited. A tab's index picks the form, so the titles and _contentViewArray must keep the same
 * order and length. updateViewWith switches tabs and then lets judgeViewISEdit set the mode. The
 * forms call back to submit, cancel, choose a card type or add a photo, and the _current...
 * members remember who asked until the picker or photo answers.
 */
#include "institution/CertificateOrganizationViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "institution/BusinessCertificateView.h"
#include "institution/PersonalCertificateView.h"
#include "institution/SchoolCertificateView.h"
#include "institution/ZQCertificateImageView.h"
#include "shell/ViewControllerManager.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "vendor/PhotoPicker.h"

namespace {

constexpr double kCertificateHeaderHeight = 44;
constexpr double kCertificateNavigationBarHeight = 64;
constexpr double kCertificateToastSeconds = 2;

}  // namespace

CertificateOrganizationViewController::CertificateOrganizationViewController(QObject *parent)
    : BaseViewController(parent)
{ }

CertificateOrganizationViewController::~CertificateOrganizationViewController() = default;

// updateContentViewArray relies on the count of three to put the personal form first, and
// indexForType repeats this condition, so the three must change together.
QStringList CertificateOrganizationViewController::tabTitlesFor(quint64 type, quint64 status)
{
    if (type == kTypePersonal && (status == kStatusCertified || status == kStatusFailed))
        return {kPersonalTab, kSchoolTab, kBusinessTab};
    return {kSchoolTab, kBusinessTab};
}

// Gives a position in the row that tabTitlesFor builds for the same pair. Business can be a fixed
// 1 because only the personal kind has three tabs, and that case has already returned 0. Type 1
// with status 2 gives 0, type 2 gives 1, and an unknown kind falls back to 0.
int CertificateOrganizationViewController::indexForType(quint64 type, quint64 status)
{
    if (type == kTypePersonal && (status == kStatusCertified || status == kStatusFailed))
        return 0;
    return type == kTypeBusiness ? 1 : 0;
}

// Before the view loads only the value is kept, and viewDidLoad builds from it. Afterwards this
// selects a tab but rebuilds neither the tab row nor the form list; requestCerInfo does that
// itself.
void CertificateOrganizationViewController::setType(quint64 type)
{
    _type = type;
    if (isViewLoaded())
        updateViewWith(indexForType());
}

void CertificateOrganizationViewController::setStatus(quint64 status)
{
    _status = status;
    if (isViewLoaded())
        updateViewWith(indexForType());
}

void CertificateOrganizationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    const ui::Rect bounds = view()->bounds();
    _headerView = new ui::View(ui::Rect(0, 0, bounds.width(), kCertificateHeaderHeight), view());
    _headerView->setBackgroundColor(ui::Color::whiteColor());

    // The forms take what is left under the tab row, less the navigation bar: a view 667 high
    // leaves 667 − 44 − 64 = 559.
    const ui::Rect formFrame(0, kCertificateHeaderHeight, bounds.width(),
        bounds.height() - kCertificateHeaderHeight - kCertificateNavigationBarHeight);
    _personalCertificateView = new PersonalCertificateView(formFrame, view());
    _schoolCertificateView = new SchoolCertificateView(formFrame, view());
    _businessCertificateView = new BusinessCertificateView(formFrame, view());
    for (ZQCertifiCateContentView *form :
        {static_cast<ZQCertifiCateContentView *>(_personalCertificateView),
            static_cast<ZQCertifiCateContentView *>(_schoolCertificateView),
            static_cast<ZQCertifiCateContentView *>(_businessCertificateView)})
        form->setCerDelegate(this);
    // The form list and the tab row have to exist before updateViewWith, which indexes the first
    // and marks the second.
    updateContentViewArray();
    updateHeaderSubView();
    requestCerInfo();
    updateViewWith(indexForType());
}

void CertificateOrganizationViewController::updateContentViewArray()
{
    _contentViewArray.clear();
    // Without a personal tab the personal form is left out of the list, but it stays a child of
    // the view.
    if (tabTitlesFor(_type, _status).size() == 3)
        _contentViewArray << _personalCertificateView;
    _contentViewArray << _schoolCertificateView << _businessCertificateView;
}

void CertificateOrganizationViewController::updateHeaderSubView()
{
    // Old children are taken out at once so that updateViewWith no longer meets them among the
    // subviews; deleteLater frees them only when control is back in the event loop.
    const QList<ui::View *> old = _headerView->subviews();
    for (ui::View *child : old) {
        child->removeFromSuperview();
        child->deleteLater();
    }
    const QStringList titles = tabTitlesFor(_type, _status);
    // The tabs share the width evenly: 360 with three titles gives 120 each, so the second button
    // starts at 120 and its line at 130, 100 wide.
    const double w = _headerView->width() / titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _headerView);
        button->setFrame(ui::Rect(i * w, 0, w, 42));
        button->setTitle(titles.at(i));
        button->setTitleColor(UIColorQMConstant::zq_gray_500());
        button->setTitleColor(UIColorQMConstant::zq_orange(), ui::Control::kSelected);
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setSelected(false);
        // The tag carries the index: tab 1 has button tag 101 and line tag 201, which buttonAction
        // and updateViewWith turn back into a position.
        button->setTag(kTabTagBase + i);
        // The handler holds a guarded pointer, which turns null once the button is deleted.
        QPointer<ui::Button> sender(button);
        button->addTarget(
            this,
            [this, sender](ui::Control *) {
                if (sender)
                    buttonAction(sender);
            },
            ui::Control::kTouchUpInside);
        auto *line = new ui::View(ui::Rect(i * w + 10, 43, w - 20, 2), _headerView);
        // The system's orange, not the palette's.
        line->setBackgroundColor(ui::Color::rgba(1, 0.5, 0, 1));
        line->setTag(kLineTagBase + i);
        // No button is selected and no line visible after a rebuild, so updateViewWith has to
        // follow.
        line->setHidden(true);
    }
}

void CertificateOrganizationViewController::updateViewWith(int index)
{
    // An index outside the list changes nothing, and the tab shown before stays.
    if (index < 0 || index >= _contentViewArray.size())
        return;
    _currntIndex = index;
    _currentContentView = _contentViewArray.at(index);
    // Hides all three forms rather than those in the list, because the personal form exists even
    // when it has no tab.
    for (ZQCertifiCateContentView *form :
        {static_cast<ZQCertifiCateContentView *>(_personalCertificateView),
            static_cast<ZQCertifiCateContentView *>(_schoolCertificateView),
            static_cast<ZQCertifiCateContentView *>(_businessCertificateView)})
        form->setHidden(true);
    _currentContentView->setHidden(false);
    // A child that is not a button is taken for an underline and hidden unless its tag matches, so
    // anything else added to this row would vanish.
    for (ui::View *child : _headerView->subviews()) {
        if (auto *button = qobject_cast<ui::Button *>(child))
            button->setSelected(button->tag() == kTabTagBase + index);
        else
            child->setHidden(child->tag() != kLineTagBase + index);
    }
    judgeViewISEdit();
}

// Only the tab of the kind on file is restricted; the others stay editable. When certified, the
// form is locked and the modify button shown until openEdit sets _isEdit, then the reverse. In
// review it is locked with no button. Any other state, such as failed, leaves it editable.
void CertificateOrganizationViewController::judgeViewISEdit()
{
    bool editable = true;
    bool modify = false;
    if (_currntIndex == indexForType()) {
        if (_status == kStatusCertified) {
            editable = _isEdit;
            modify = !_isEdit;
        } else if (_status == kStatusInReview) {
            editable = false;
        }
    }
    if (_currentContentView)
        _currentContentView->setIsEdit(editable);
    showModifyButton(modify);
}

void CertificateOrganizationViewController::showModifyButton(bool show)
{
    if (show)
        setRightString([this](QObject *sender) { openEdit(sender); }, kModifyTitle);
    else
        navigationItem()->setRightBarButtonItem(nullptr);
}

// Ends text entry even when the tapped tab is already the shown one, in which case nothing else
// happens.
void CertificateOrganizationViewController::buttonAction(ui::Button *button)
{
    view()->endEditing(true);
    if (button->isSelected())
        return;
    updateViewWith(button->tag() - kTabTagBase);
}

void CertificateOrganizationViewController::requestCerInfo()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::getOrgCertificateInfoSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            // Kept whole so that cancelInfoWith can put the documents back without another
            // request.
            _resultDic = data;
            // A negative value is one more unknown kind or state, never "in review".
            setType(quint64(qint64(NSDictionaryJsonObject::intValueForkey(data, "orgType", 0))));
            setStatus(
                quint64(qint64(NSDictionaryJsonObject::intValueForkey(data, "auditStatus", 0))));
            // The two setters above chose a tab against the old row and list, so both are rebuilt
            // here and the choice is made again.
            updateHeaderSubView();
            updateContentViewArray();
            updateViewWith(indexForType());
            const QString shortName
                = NSDictionaryJsonObject::stringValueForKey(data, QStringLiteral("shortName"), "");
            // The name goes to every form, while the documents below fill only the form of the
            // kind on file.
            for (ZQCertifiCateContentView *form :
                {static_cast<ZQCertifiCateContentView *>(_personalCertificateView),
                    static_cast<ZQCertifiCateContentView *>(_schoolCertificateView),
                    static_cast<ZQCertifiCateContentView *>(_businessCertificateView)})
                form->setOrgName(shortName);
            // Has to come after updateViewWith, which makes that form the current one. With type 0
            // no documents are filled in.
            if (_type != 0 && _currentContentView)
                _currentContentView->initDataWith(_resultDic);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::closeLoadingView(view());
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), view(), kCertificateToastSeconds);
        },
        this);
}

void CertificateOrganizationViewController::openEdit(QObject *)
{
    // Set before judgeViewISEdit, which reads it to unlock the certified form. Clearing the form
    // loses nothing on file, as _resultDic still holds it.
    _isEdit = true;
    if (_currentContentView)
        _currentContentView->clearInfo();
    showModifyButton(false);
    judgeViewISEdit();
}

void CertificateOrganizationViewController::cancelInfoWith(ZQCertifiCateContentView *contentView)
{
    // Cancel means two things: on the certified tab it drops the changes and returns to the locked
    // documents, and anywhere else it leaves the screen.
    if (_currntIndex == indexForType() && _status == kStatusCertified) {
        contentView->setIsEdit(false);
        _isEdit = false;
        judgeViewISEdit();
        // A picture picked while changing must not stay behind the restored documents.
        contentView->clearInfo();
        contentView->initDataWith(_resultDic);
        showModifyButton(true);
        return;
    }
    onBack(nullptr);
}

// Goes by the form and not by the tab index, because index 0 is the personal form in a row of
// three but the school form in a row of two.
quint64 CertificateOrganizationViewController::orgTypeOf(ZQCertifiCateContentView *form) const
{
    if (form == _personalCertificateView)
        return kTypePersonal;
    if (form == _businessCertificateView)
        return kTypeBusiness;
    return kTypeSchool;
}

void CertificateOrganizationViewController::sumitInfoWith(ZQCertifiCateContentView *)
{
    view()->endEditing(true);
    // Looked up again from the shown tab, since the picker and photo callbacks also set
    // _currentContentView. An index out of range yields null, and nothing is sent.
    _currentContentView = _contentViewArray.value(_currntIndex);
    if (!_currentContentView)
        return;
    // The kind is added to a copy, so the form's own dictionary is not touched; the business form,
    // for example, goes out with orgType 2.
    sys::DictionaryPtr param = _currentContentView->getParam()->mutableCopy();
    param->set(QStringLiteral("orgType"), qint64(orgTypeOf(_currentContentView)));
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::saveOrgCertificateInfoTask(
        param,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            ViewControllerManager::ScreenArguments arguments;
            arguments.type = 0;
            if (ui::NavigationController *nav = navigationController())
                nav->pushViewController(
                    ViewControllerManager::makeScreen(kStatusPageClassName, arguments), true);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::closeLoadingView(view());
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), view(), kCertificateToastSeconds);
        },
        this);
}

void CertificateOrganizationViewController::selectCardTypeWith(
    ZQBaseInputTextView *row, ZQCertifiCateContentView *cerView, const QString &type)
{
    // Stored before the picker is shown: the type selects the row titles, and the form receives
    // the choice when the user confirms.
    _currentContentView = cerView;
    _currentInputView = row;
    _currentInputType = type;
    // A picker still open is dismissed first, so that two never compete for the same stored
    // request.
    if (_customPickerView)
        _customPickerView->dismiss();
    _customPickerView = new CustomPickerView(this);
    _customPickerView->setDelegate(this);
    _customPickerView->show();
}

int CertificateOrganizationViewController::numberOfComponentsInPickerView(ui::PickerView *)
{
    return 1;
}

int CertificateOrganizationViewController::numberOfRowsInComponent(ui::PickerView *, int)
{
    // Matches titleForRow, which names row 0 and gives any other row the second name.
    return 2;
}

double CertificateOrganizationViewController::rowHeightForComponent(ui::PickerView *, int)
{
    return 30;
}

QString CertificateOrganizationViewController::titleForRow(ui::PickerView *, int row, int)
{
    // Any type other than kCardTypeList gets the school's names, so a further kind of row would
    // need its own case here.
    const bool identity = _currentInputType == PersonalCertificateView::kCardTypeList;
    if (row == 0)
        return identity ? PersonalCertificateView::kIdCardTypeName
                        : SchoolCertificateView::kLicenceTypeName;
    return identity ? PersonalCertificateView::kPassportTypeName
                    : SchoolCertificateView::kOrganizationCodeTypeName;
}

void CertificateOrganizationViewController::custonPickerViewDoneBtnpressed(CustomPickerView *picker)
{
    // Rows count from 0 but the ids from 1: the first row sends 1, the second 2.
    if (_currentContentView)
        _currentContentView->setCardTypeid(picker->pickerView()->selectedRowInComponent(0) + 1);
}

void CertificateOrganizationViewController::addImageWithCerView(
    ZQCertificateImageView *cerView, ZQCertifiCateContentView *contentView, qint64)
{
    _currentContentView = contentView;
    // Remembered because the photo arrives only after the sheet and the picker have been used.
    _currentImageView = cerView;
    auto *sheet = new ui::ActionSheet(
        kPhotoSourceTitle, nullptr, kPhotoCancelTitle, QString(), {kCameraTitle, kLibraryTitle});
    sheet->setTapHandler(this, [this](ui::ActionSheet *, int index) {
        // Positions follow the titles given to the sheet, 0 for the camera and 1 for the library;
        // any other index opens nothing.
        if (index == 0 || index == 1)
            pickImageFrom(index == 0);
    });
    sheet->showInView(view());
}

void CertificateOrganizationViewController::pickImageFrom(bool camera)
{
    vendor::PhotoPicker &picker = vendor::PhotoPicker::shared();
    // Without a camera the choice ends here, with no switch to the library.
    if (camera && !picker.isCameraAvailable())
        return;
    picker.pickMedia(view(),
        camera ? vendor::PhotoPicker::SourceType::Camera
               : vendor::PhotoPicker::SourceType::PhotoLibrary,
        false, false, this, [this](const vendor::MediaResult &result) {
            // The slot is held by a guarded pointer, so it reads null if its view was deleted
            // while the picker was open. A cancelled choice or an empty picture leaves the slot as
            // it was.
            if (result.cancelled || result.info.originalImage.isNull() || !_currentImageView)
                return;
            const ui::Image image = result.info.originalImage;
            // The slot is given the picture before the upload starts, so showing it does not wait
            // for the server.
            _currentImageView->setImage(image);
            _currentImageView->upLoadWithImage(image);
        });
}
