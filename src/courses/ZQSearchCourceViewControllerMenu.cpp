// The class-course manager's "more" menu and its actions on the captured record.
#include "courses/ZQSearchCourceViewController.h"

#include "courses/ZQCheckRegistrationViewController.h"
#include "courses/ZQEditCourseStudentPopupView.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/QRCodeView.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// The menu hangs from this far inside the row's bottom right corner.
constexpr double kClassMenuRightOffset = 80;
constexpr double kClassMenuBottomOffset = 30;
const QString kClassCancelTitle = QStringLiteral("取消");
const QString kClassConfirmTitle = QStringLiteral("确定");

}  // namespace

// Starts each menu action: it stores the record and its titles, then shows the menu, whose choice
// comes back through didSelectedRowAtIndex().
void ZQSearchCourceViewController::clickMoreWithCell(
    ZQCourseListTableViewCell *cell, const ZQCourseModelPtr &model)
{
    ui::Window *window = ui::Application::shared().keyWindow();
    if (!cell || !model || !window)
        return;
    // The record, not the row: the row may be reused for another record before a
    // confirmation opened from this menu is answered.
    _currentModel = model;
    // Kept as a member because the menu reports only an index, which has to be looked up in the
    // very list it was built from.
    _popTitles = menuTitles(model->status, model->auditStatus);
    // The menu lives in the window, so the point is converted from the cell's coordinates. In a
    // cell 375 wide and 150 high it starts as (295, 120).
    const ui::Point anchor = cell->convertPointTo(
        ui::Point(cell->width() - kClassMenuRightOffset, cell->height() - kClassMenuBottomOffset),
        window);
    QStringList images;
    // Six entries cover the longest list menuTitles() returns; shorter menus leave some over.
    for (int i = 0; i < 6; ++i)
        images << QString("");
    auto *menu = new PopMenuView(anchor, _popTitles, images);
    menu->setDelegate(this);
    menu->showinView(window);
    _popMenu = menu;
}

void ZQSearchCourceViewController::didSelectedRowAtIndex(qint64 index)
{
    // Actions are chosen by title because an index means different things in different menus: 5 is
    // pause for status 2 and resume for status 3, and 0 is edit for one record but the sign-ups
    // for another. An index outside the list gives an empty title, which matches no branch.
    const QString title
        = index >= 0 && index < _popTitles.size() ? _popTitles[int(index)] : QString();
    if (title == kEditTitle)
        sendToEdit();
    else if (title == kSeeTitle)
        sendToSee();
    else if (title == kDeleteTitle)
        alterWithTitle(kDeleteTitle, kDeleteMessage, DeleteAlert);
    else if (title == kShareTitle)
        share();
    else if (title == kQRTitle)
        ShowQR();
    else if (title == kPauseTitle)
        alterWithTitle(kPauseTitle, kPauseMessage, PauseAlert);
    else if (title == kResumeTitle)
        RestoreTheAdmissions();
}

// Asks before deleting or pausing. The record is copied when the alert opens and put back into
// _currentModel on confirmation, because deleteCourse() and pauseCourse() read it from there.
void ZQSearchCourceViewController::alterWithTitle(
    const QString &title, const QString &message, int type)
{
    const ZQCourseModelPtr model = _currentModel;
    ui::AlertView::show(title, message, kClassCancelTitle, {kClassConfirmTitle}, this,
        [this, model, type](ui::AlertView *, int index) {
            if (index != 1)
                return;
            // Another "more" may have been tapped meanwhile: the answer is for this record.
            _currentModel = model;
            // Every type but DeleteAlert ends in a pause, so a further confirmation type needs a
            // branch of its own.
            if (type == DeleteAlert)
                deleteCourse();
            else
                pauseCourse();
        });
}

// Called once the server has accepted a change, so that the captured record and the list agree
// without a new search. It does not redraw: the caller reloads the table.
void ZQSearchCourceViewController::mirror(
    const ZQCourseModelPtr &model, const std::function<void(ZQCourseModel &)> &change)
{
    change(*model);
    for (const ZQCourseModelPtr &listed : _courseList) {
        // A search answered meanwhile holds a fresh record of the same class course.
        if (listed != model && !model->courseNumber.isEmpty()
            && listed->courseNumber == model->courseNumber)
            change(*listed);
    }
}

void ZQSearchCourceViewController::sendToEdit()
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    // For a record with 12 sign-ups and lesson way 4, the editor opens at planStudent and takes
    // counts from 12 to 9000.
    auto *editor = new ZQEditCourseStudentPopupView(model->planStudent);
    editor->setMaxCount(seatMaximum(model->lessonWay));
    editor->setMaxTip(seatMaximumTip(model->lessonWay));
    editor->setMinCount(model->studentCount);
    editor->setMinTip(sys::format(kMinTipFormat, model->studentCount));
    _seatEditor = editor;
    // The alert's callbacks can run after the editor or this screen is gone; these pointers then
    // read null and the answer is dropped.
    QPointer<ZQEditCourseStudentPopupView> seats(editor);
    QPointer<ZQSearchCourceViewController> self(this);
    CusAlertView *alert = CusAlertView::showAlertWithTitle(QString(), QString(), kClassCancelTitle,
        {kClassConfirmTitle}, editor, [self, seats, model](bool cancelled, qint64 index) {
            if (!self || !seats || cancelled || index != 1)
                return;
            // requestEditWithCount() works on _currentModel, which another tap on "more" may have
            // replaced while the alert was open.
            self->_currentModel = model;
            self->requestEditWithCount(seats->count());
        });
    alert->setBackgroundColor(ui::Color::whiteColor());
    // Fewer seats than students already signed up are refused before anything is sent.
    alert->setShouldDismiss(
        [seats](qint64 index) { return index != 1 || !seats || seats->checkMinimum(); });
}

// Sends the new seat count. The record is held in a local copy for the answer, since _currentModel
// may point to another one by then.
void ZQSearchCourceViewController::requestEditWithCount(qint64 count)
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::netWorkEditCourseStudentNumberWithCourseNumber(
        model->courseNumber, count,
        [this, model, count](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            // planStudent changes only after success, so a failed request leaves the rows showing
            // the old number.
            mirror(model, [count](ZQCourseModel &m) { m.planStudent = count; });
            tableView()->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showFailure(error); }, this);
}

void ZQSearchCourceViewController::sendToSee()
{
    if (!_currentModel || !navigationController())
        return;
    auto *registration = new ZQCheckRegistrationViewController;
    // Nothing is waited for here, so _currentModel is used directly, without the local copy the
    // requests need.
    registration->setModel(_currentModel);
    navigationController()->pushViewController(registration, true);
}

// Runs after the confirmation in alterWithTitle(). The rows stay until the server has agreed.
void ZQSearchCourceViewController::deleteCourse()
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::netWorkDeleteCourseWithCourseNumber(
        model->courseNumber,
        [this, model](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            // Whichever row shows the record now, and a fresh copy a search brought meanwhile.
            _courseList.removeIf([&model](const ZQCourseModelPtr &listed) {
                // Matching the record itself removes it even when it has no number; the number is
                // compared only when there is one, or every record without a number would go too.
                return listed == model
                    || (!model->courseNumber.isEmpty()
                        && listed->courseNumber == model->courseNumber);
            });
            // rowCount() reads _courseList, so the table must be reloaded right after the removal.
            tableView()->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showFailure(error); }, this);
}

void ZQSearchCourceViewController::share()
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::getShareInfoByCourseNumber(
        model->courseNumber,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            // The friend entry fills the separate arguments, and the whole answer goes along as
            // the last one.
            const sys::Value friendShare = data[ShareHelper::kWeixinFriendKey];
            ShareHelper::shareWithContent(friendShare[ShareHelper::kContentKey],
                friendShare[ShareHelper::kTitleKey].toString(QString("")),
                friendShare[ShareHelper::kUrlKey].toString(QString("")),
                friendShare[ShareHelper::kPicKey].toString(QString("")), data);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showFailure(error); }, this);
}

// Shows the card at once from the captured record, with no request. It is added to the main window
// and not to this screen's view, so the destructor has to take it down.
void ZQSearchCourceViewController::ShowQR()
{
    const ZQCourseModelPtr model = _currentModel;
    ui::Window *window = ViewControllerManager::defaultManager()->mainWindow();
    if (!model || !window)
        return;
    auto *card = new QRCodeView(ui::Screen::bounds());
    card->setTitle(model->className);
    card->setUrl(model->courseQrCode);
    card->setAvatarUrl(model->pothoUrl);
    card->setBottomTip(kQRTip);
    // Transparent before it is added, so that it fades in from 0 to 1 over 0.3 seconds instead of
    // appearing at full strength first.
    card->setAlpha(0);
    window->addSubview(card);
    _QRView = card;
    // The card may be deleted before the animation block runs.
    QPointer<QRCodeView> fading(card);
    ui::animate(card, kQRFadeSeconds, [fading] {
        if (fading)
            fading->setAlpha(1);
    });
}

void ZQSearchCourceViewController::pauseCourse()
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::netWorkSuspendCourseWithCourseNumber(
        model->courseNumber,
        [this, model](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::showSuccessThenHide(kPauseDone, view(), this);
            // With status 3 the record's next menu offers resume. The record stays in the list
            // even if the current tab asks for another status, until a search replaces the rows.
            mirror(model, [](ZQCourseModel &m) { m.status = 3; });
            tableView()->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showFailure(error); }, this);
}

// Reverses pauseCourse(), but is called straight from the menu without a confirmation. Setting
// status 2 brings the pause entry back.
void ZQSearchCourceViewController::RestoreTheAdmissions()
{
    const ZQCourseModelPtr model = _currentModel;
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::netWorkResumeCourseWithCourseNumber(
        model->courseNumber,
        [this, model](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::showSuccessThenHide(kResumeDone, view(), this);
            mirror(model, [](ZQCourseModel &m) { m.status = 2; });
            tableView()->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showFailure(error); }, this);
}
