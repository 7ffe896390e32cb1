/*
 * Runs a screen that switches between its own table of teachers and an embedded controller with
 * the recommended ones. viewDidLoad builds the views and starts the refresh header, whose
 * callback, headerRefreshing, fills _teacherList; the data source methods then read rows from that
 * list. Row buttons carry their teacher with them, so the press handlers work from the button and
 * not from a row index. Switching segments lays the embedded view over the table or takes it away,
 * and coming back refreshes the list. Views and child controllers are held in QPointers, which
 * turn null when the object is destroyed.
 */
#include "institution/AllTeacherViewController.h"

#include "institution/AllTeacherTableViewCell.h"
#include "institution/RecommendTeacherViewController.h"
#include "institution/TeacherCourseInfoSource.h"
#include "institution/TeacherRecommendList.h"

#include "kit/ZQSegmentedControl.h"

#include "framework/NoDataViewController.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/QRCodeView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <QUrl>

namespace {

// The teacher a row button carries; null when it carries none.
AllTeacherListModelPtr allTeacherOfButton(ZQObjectButton *button)
{
    if (!button)
        return nullptr;
    // The local copy keeps the object alive while the pointer into it is used. The pointer form of
    // any_cast gives null on another type instead of throwing, and it matches the exact type only,
    // so the cell has to store an AllTeacherListModelPtr.
    const std::any object = button->object();
    const auto *teacher = std::any_cast<AllTeacherListModelPtr>(&object);
    return teacher ? *teacher : nullptr;
}

}  // namespace

AllTeacherViewController::AllTeacherViewController(QObject *parent) : BaseViewController(parent) { }

AllTeacherViewController::~AllTeacherViewController() = default;

QString AllTeacherViewController::emptyPageText()
{
    // Only the host name is shown; scheme, port and path of the configured address are left out.
    const QString host = QUrl(ZQDeployEnv::sharedInstance()->hostMainStation()).host();
    return QStringList({kEmptyFirstLine, kEmptyLoginText + host, kEmptyLastLine})
        .join(QLatin1Char('\n'));
}

ZQSegmentedControl *AllTeacherViewController::segmentCtrl()
{
    if (!_segmentCtrl) {
        auto *control = new ZQSegmentedControl(ui::Rect(0, 0, 180, ZQSegmentedControl::kHeight),
            {kAllSegment, kRecommendSegment}, nullptr);
        control->setSelectedSegmentIndex(0);
        control->setBackgroundColor(ui::Color::whiteColor());
        control->setTintColor(UIColorQMConstant::zq_gray_500());
        control->setBorderColor(UIColorQMConstant::zq_gray_500());
        // The handler is stored inside the control itself, so it holds a QPointer to it rather
        // than a bare pointer.
        QPointer<ZQSegmentedControl> sender(control);
        control->addTarget(
            this,
            [this, sender](ui::Control *) {
                if (sender)
                    segmentSelectedChanged(sender);
            },
            ui::Control::kValueChanged);
        _segmentCtrl = control;
    }
    return _segmentCtrl;
}

RecommendTeacherViewController *AllTeacherViewController::recommandTeacherVC()
{
    // The same controller serves later switches to the segment while it lives; if it has been
    // destroyed, the QPointer is null and a new one is made.
    if (!_recommandTeacherVC)
        _recommandTeacherVC = new RecommendTeacherViewController(this);
    return _recommandTeacherVC;
}

NoDataViewController *AllTeacherViewController::emptyDataVC()
{
    if (!_emptyDataVC) {
        _emptyDataVC = new NoDataViewController(this);
        _emptyDataVC->setText(emptyPageText());
    }
    return _emptyDataVC;
}

void AllTeacherViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    navigationItem()->setTitleView(segmentCtrl());
    // The table must exist before the refresh header can attach to it, and the delegate and data
    // source are set before the first refresh starts.
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->registerCell(AllTeacherTableViewCell::kNibName,
        [] { return new AllTeacherTableViewCell(AllTeacherTableViewCell::kNibName); });
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setTableFooterView(new ui::View());
    _tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _tableView->setRowHeight(kRowHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _header = ui::RefreshHeader::attach(_tableView, this, [this] { headerRefreshing(); });
    // This starts the first load; viewDidLoad does not call headerRefreshing directly.
    _header->beginRefreshing();
    auto *invite = new ui::Button(ui::Button::Type::Custom, view());
    invite->setBackgroundColor(ui::Color::whiteColor());
    invite->setTitle(kInviteTitle);
    invite->titleLabel()->setFont(ui::Font::system(16));
    invite->setTitleColor(ui::Color::rgb(252, 126, 35));
    UIViewBorders::addTopBorderWithHeight(invite, 0.5, ui::Color::rgb(221, 221, 221));
    QPointer<ui::Button> inviteSender(invite);
    invite->addTarget(
        this,
        [this, inviteSender](ui::Control *) {
            if (inviteSender)
                inviteButtonPressed(inviteSender);
        },
        ui::Control::kTouchUpInside);
    _inviteButton = invite;
    _inviteBtnConstraint = 0;
    setRightString([this](QObject *) { gotoRecommendVC(); }, kRulesTitle);
    // The invite button was made without a frame and the table with the full bounds, so one layout
    // pass here puts both in place.
    viewDidLayoutSubviews();
}

void AllTeacherViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // The button sits at the bottom and the table gets the rest. With a view 603 high and a
    // constraint of 0, the button starts at 603 - 0 - 45 = 558 and the table is 558 high. In a
    // view lower than the button, std::max keeps the table's height from going negative.
    const double inviteTop = bounds.height() - _inviteBtnConstraint - kInviteButtonHeight;
    if (_inviteButton)
        _inviteButton->setFrame(ui::Rect(0, inviteTop, bounds.width(), kInviteButtonHeight));
    if (_tableView)
        _tableView->setFrame(ui::Rect(0, 0, bounds.width(), std::max(0.0, inviteTop)));
}

void AllTeacherViewController::headerRefreshing()
{
    // A successful answer replaces the whole list, so the rows get new teacher objects. A failure
    // leaves _teacherList as it was and only shows the reason. Both paths end the refresh, or the
    // header would go on spinning.
    APIInstitutionWrapper::getTeacherListSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            _teacherList = AllTeacherListModel::listOfAnswer(data);
            if (_header)
                _header->endRefreshing();
            if (_teacherList.isEmpty())
                showEmptyPage();
            else if (_tableView)
                _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
            if (_header)
                _header->endRefreshing();
        },
        this);
}

void AllTeacherViewController::showEmptyPage()
{
    NoDataViewController *empty = emptyDataVC();
    // All three conditions must hold for the page to count as shown; isViewLoaded() comes before
    // view(), so the check touches only a view that is already loaded.
    if (empty->parentViewController() == this && empty->isViewLoaded()
        && empty->view()->superview() == view())
        return;  // laid over once, for the life of the screen
    addChildViewController(empty);
    empty->view()->setFrame(
        ui::Rect(0, 0, ui::Screen::size().width(), ui::Screen::size().height() - kBarsHeight));
    // The frame was computed from the screen size, for example 667 - 64 = 603 high, and is not
    // meant to be stretched along with the parent view.
    view()->setAutoresizesSubviews(false);
    view()->addSubview(empty->view());
    empty->didMoveToParentViewController(this);
}

void AllTeacherViewController::segmentSelectedChanged(ZQSegmentedControl *sender)
{
    if (!sender)
        return;
    RecommendTeacherViewController *embedded = recommandTeacherVC();
    if (sender->selectedSegmentIndex() == 0) {
        // The view is taken out before the controller leaves its parent, the reverse of the order
        // used to show it.
        if (embedded->isViewLoaded())
            embedded->view()->removeFromSuperview();
        // Leaving the screen's view is leaving the screen: it appears anew next time.
        embedded->removeFromParentViewController();
        // Recommendations may have changed on the other segment, so the full list is fetched again
        // and its isRecommend flags are not left over from the last load.
        if (_header)
            _header->beginRefreshing();
        return;
    }
    // Any index other than 0 shows the recommended list. The frame is set before the view is
    // added, so it appears at its final size.
    addChildViewController(embedded);
    view()->setAutoresizesSubviews(false);
    embedded->view()->setFrame(
        ui::Rect(0, 0, ui::Screen::size().width(), ui::Screen::size().height() - kBarsHeight));
    // Added before it is told of its parent, so that it appears (and loads its list) now.
    view()->addSubview(embedded->view());
    embedded->didMoveToParentViewController(this);
}

void AllTeacherViewController::setRecommended(const AllTeacherListModelPtr &teacher, bool on)
{
    // The row's button and the list share the teacher object, so the flag is changed in place. The
    // reload runs setCellInfo again, which redraws star, colour and corner mark, and the next
    // limit count sees the new flag.
    teacher->isRecommend = on;
    if (_tableView)
        _tableView->reloadData();
}

// The teacher's present flag decides between removing and adding. The flag moves only in the
// success callbacks, so a failed request leaves the row as it was.
void AllTeacherViewController::recommandBtnPressed(ZQObjectButton *sender)
{
    const AllTeacherListModelPtr teacher = allTeacherOfButton(sender);
    if (!teacher)
        return;
    // The answers arrive later, when the screen may be gone, so the callbacks test this pointer
    // before touching it. The teacher is captured as a shared pointer and stays alive until then.
    QPointer<AllTeacherViewController> screen(this);
    const auto failure = [screen](const HTTPRequestPtr &, const sys::Error &error) {
        if (screen)
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), screen->view());
    };
    if (teacher->isRecommend) {
        APIInstitutionWrapper::delRecommendTeacherWithTeacherIds(
            teacher->teacherId,
            [screen, teacher](const HTTPRequestPtr &, const sys::Value &) {
                if (screen)
                    screen->setRecommended(teacher, false);
            },
            failure, this);
        return;
    }
    // The count covers the loaded list and is made afresh on each press; std::as_const keeps the
    // loop from detaching the shared QList.
    qint64 recommended = 0;
    for (const AllTeacherListModelPtr &one : std::as_const(_teacherList))
        recommended += one->isRecommend ? 1 : 0;
    const qint64 limit = TeacherRecommendList::recommendMaxCount();
    // The new teacher would be one more, hence >= and not >: with a limit of 5, a count of 4 goes
    // on to the request and a count of 5 is refused. Removing is handled above and is never
    // limited.
    if (recommended >= limit) {
        ProgressHUDSimple::showErrorThenHide(
            sys::format(kLimitFormat, QString::number(limit)), view());
        return;
    }
    APIInstitutionWrapper::addRecommendTeacherWithTeacherIds(
        teacher->teacherId,
        [screen, teacher](const HTTPRequestPtr &, const sys::Value &) {
            if (screen)
                screen->setRecommended(teacher, true);
        },
        failure, this);
}

void AllTeacherViewController::qrcodeBtnPressed(ZQObjectButton *sender)
{
    const AllTeacherListModelPtr teacher = allTeacherOfButton(sender);
    // The card goes on the main window and not on this screen's view, so it can cover the
    // navigation bar too.
    ui::Window *window = ViewControllerManager::defaultManager()->mainWindow();
    if (!teacher || !window)
        return;
    auto *card = new QRCodeView(ui::Screen::bounds());
    card->setTitle(teacher->name);
    card->setUrl(teacher->homeUrl);
    card->setAvatarUrl(teacher->avatarUrl);
    card->setBottomTip(kQRCodeTip);
    // Made transparent before it is added, so that it fades in from nothing and does not flash up
    // first.
    card->setAlpha(0);
    window->addSubview(card);
    _qrcodeView = card;
    QPointer<QRCodeView> fading(card);
    ui::animate(card, kQRCodeFadeSeconds, [fading] {
        if (fading)
            fading->setAlpha(1);
    });
}

void AllTeacherViewController::shareBtnPressed(ZQObjectButton *sender)
{
    const AllTeacherListModelPtr teacher = allTeacherOfButton(sender);
    if (!teacher)
        return;
    // The summary is the shared text, the title is built from the name, and the home page is the
    // link, even for institutions whose row taps open the edit page.
    ShareHelper::shareWithContent(sys::Value(teacher->summary),
        sys::format(kShareTitleFormat, teacher->name), teacher->homeUrl, teacher->avatarUrl,
        sys::Value());
}

void AllTeacherViewController::gotoRecommendVC()
{
    // Opens the web page with the recommendation rules, not the recommended list; the API host
    // fills the %@ of the format.
    RecommendTeacherViewController::openTeacherPage(
        this, sys::format(kRulesFormat, ZQDeployEnv::sharedInstance()->hostOrgApi()));
}

void AllTeacherViewController::inviteButtonPressed(ui::Button *)
{
    // Inviting concerns no listed teacher, so the address comes from the current course info
    // source and not from a row.
    RecommendTeacherViewController::openTeacherPage(
        this, TeacherCourseInfoSource::current().teacherEditUrl);
}

int AllTeacherViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return 1;
}

int AllTeacherViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_teacherList.size());
}

ui::TableViewCell *AllTeacherViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = qobject_cast<AllTeacherTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(AllTeacherTableViewCell::kNibName));
    if (!cell)
        cell = new AllTeacherTableViewCell();
    // An index outside the list gets an unfilled cell, because QList::at must not be called out of
    // range.
    if (ip.row < 0 || ip.row >= _teacherList.size())
        return cell;
    cell->setCellInfo(_teacherList.at(ip.row));
    // The handlers stand in the order of the cell's buttons: recommend, QR card, share. They
    // capture no row or teacher, so a reused cell acts on whatever teacher setCellInfo gave it
    // last.
    cell->armButtons(this,
        {[this](ZQObjectButton *sender) { recommandBtnPressed(sender); },
            [this](ZQObjectButton *sender) { qrcodeBtnPressed(sender); },
            [this](ZQObjectButton *sender) { shareBtnPressed(sender); }});
    return cell;
}

double AllTeacherViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void AllTeacherViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Done before the range check, so the highlight goes away even when no page opens.
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row < 0 || ip.row >= _teacherList.size())
        return;
    const AllTeacherListModelPtr &teacher = _teacherList.at(ip.row);
    // Institutions on the white list get the page for editing the teacher, the others the public
    // home page.
    RecommendTeacherViewController::openTeacherPage(this,
        TeacherCourseInfoSource::current().isInWhiteList ? teacher->editUrl : teacher->homeUrl);
}
