#include "courses/CourseRecommendViewController.h"

#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseRecommendList.h"
#include "courses/SelCourseTypeViewController.h"
#include "courses/SelCourseViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/TableRowEdits.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQObjectButton.h"
#include "kit/CustomActionSheet.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"

namespace {

const ui::Color kCourseRecommendLight = ui::Color::rgb(204, 204, 204);
const ui::Color kCourseRecommendDark = ui::Color::rgb(61, 61, 61);

// Ids come as numbers or as texts.
QString courseRecommendText(const sys::Value &row, const QString &key)
{
    return row[key].toString(QString(""));
}

}  // namespace

CourseRecommendViewController::CourseRecommendViewController(QObject *parent)
    : ReorderableListViewController(parent)
{
    if (!ZQClassRegistry::hasListData(CourseRecommendList::kClassName))
        ZQClassRegistry::registerListData(
            CourseRecommendList::kClassName, [] { return new CourseRecommendList(); });
}

CourseRecommendViewController::~CourseRecommendViewController()
{
    if (_typeSheet)
        _typeSheet->hiddenAnimate();
}

qint64 CourseRecommendViewController::courseTypeOfRow(qint64 row)
{
    static const qint64 types[] = {4, 2, 3, 13};
    return row >= 0 && row < 4 ? types[row] : 0;
}

QString CourseRecommendViewController::listDataClassName() const
{
    return CourseRecommendList::kClassName;
}

void CourseRecommendViewController::viewDidLoad()
{
    ReorderableListViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    tableView()->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    auto *button = new ui::Button(ui::Button::Type::Custom, view());
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(kAddButtonTitle);
    button->setTitleColor(ui::Color::rgb(252, 126, 35));
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setImage(ui::Image::named(kAddImage));
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    UIViewBorders::addTopBorderWithHeight(button, 0.5, ui::Color::rgb(221, 221, 221));
    button->addTarget(
        this, [this](ui::Control *) { recommendCourse(); }, ui::Control::kTouchUpInside);
    _recommendButton = button;
}

void CourseRecommendViewController::viewDidLayoutSubviews()
{
    ReorderableListViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    if (_recommendButton)
        _recommendButton->setFrame(
            ui::Rect(0, bounds.height() - kAddButtonHeight, bounds.width(), kAddButtonHeight));
    if (_noDataView)
        _noDataView->setFrame(bounds);
}

void CourseRecommendViewController::viewDidAppear(bool animated)
{
    ReorderableListViewController::viewDidAppear(animated);
    // Only the return from a course's page skips the reload.
    setNeedRefresh(true);
}

sys::ArrayPtr CourseRecommendViewController::rows()
{
    return listData()->list();
}

void CourseRecommendViewController::finishLoading()
{
    const qint64 count = listData()->status() == ZQListData::kStatusHasItems ? rows()->count() : 0;
    if (count > 0) {
        if (_noDataView) {
            _noDataView->removeFromSuperview();
            _noDataView->deleteLater();
            _noDataView = nullptr;
        }
        hideRecommondBtn(count >= CourseBaseViewController::recommendMaxCount());
        return;
    }
    if (_noDataView || !isViewLoaded() || listData()->status() != ZQListData::kStatusEmpty)
        return;
    auto *empty = new NoDataView(view()->bounds());
    empty->textLbl()->setText(kEmptyText);
    empty->bottomButton()->setTitle(kEmptyButtonTitle);
    empty->bottomButton()->addTarget(
        this, [this](ui::Control *) { recommendCourse(); }, ui::Control::kTouchUpInside);
    view()->addSubview(empty);
    _noDataView = empty;
}

void CourseRecommendViewController::hideRecommondBtn(bool hide)
{
    if (!_recommendButton || !tableView())
        return;
    _recommendButton->setHidden(hide);
    // Only the bottom is this screen's: the pull-down control adds to the top while it
    // refreshes and takes that back when it ends.
    ui::EdgeInsets inset = tableView()->contentInset();
    inset.bottom = hide ? 0 : _recommendButton->height() + 10;
    tableView()->setContentInset(inset);
}

double CourseRecommendViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *CourseRecommendViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ReorderableListViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<CourseCell *>(cell);
    const qint64 count = rows()->count();
    if (!row || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= count)
        return cell;
    const sys::Value item = rows()->at(ip.row);
    row->showDelete();
    row->setCellInfo(item);
    const bool first = ip.row == 0;
    const bool last = ip.row == count - 1;
    row->leftButton()->setTitle(kRemoveTitle);
    row->midButton()->setTitle(kUpTitle);
    row->midButton()->setEnabled(!first);
    row->midButton()->setTitleColor(first ? kCourseRecommendLight : kCourseRecommendDark);
    row->rightButton()->setTitle(kDownTitle);
    row->rightButton()->setEnabled(!last);
    row->rightButton()->setTitleColor(last ? kCourseRecommendLight : kCourseRecommendDark);
    TableRowEdits::showMoveButtons(row->midButton(), row->rightButton(), first, last);
    ZQObjectButton *buttons[3] = {row->leftButton(), row->midButton(), row->rightButton()};
    const ZQObjectButton::TapAction actions[3] = {
        [this](ZQObjectButton *sender) { delAction(sender); },
        [this](ZQObjectButton *sender) { moveUpAction(sender); },
        [this](ZQObjectButton *sender) { moveDownAction(sender); },
    };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setObject(item);
        buttons[i]->setTag(ip.row);
        buttons[i]->setTapAction(this, actions[i]);
    }
    return cell;
}

void CourseRecommendViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ReorderableListViewController::didSelectRowAtIndexPath(table, ip);
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= rows()->count())
        return;
    const QString url = courseRecommendText(rows()->at(ip.row), QStringLiteral("url"));
    ui::NavigationController *nav = navigationController();
    if (url.isEmpty() || !nav)
        return;
    // Coming back from the course's page keeps the list (and an unsaved order) as it is.
    setNeedRefresh(false);
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void CourseRecommendViewController::recommendCourse()
{
    ui::TableView *table = tableView();
    if (!table || _typeSheet)
        return;
    _selectedCourses = nullptr;
    const sys::ArrayPtr list = rows();
    if (listData()->status() == ZQListData::kStatusHasItems && list->count() > 0) {
        _selectedCourses = sys::Dictionary::create(true);
        const sys::Value selected(_selectedCourses);
        for (qint64 i = 0; i < list->count(); ++i) {
            const sys::Value row = list->at(i);
            NSDictionaryJsonObject::addObject(
                selected, row, courseRecommendText(row, QStringLiteral("id")));
        }
    }
    QPointer<CourseRecommendViewController> screen(this);
    SelCourseTypeViewController::showSheet(
        this, 0, table->frame(), kTypeSheetHeight,
        [screen](qint64 index) {
            if (screen)
                screen->courseTypeSelected(index);
        },
        &_vcSelectCourseType, &_typeSheet);
}

void CourseRecommendViewController::courseTypeSelected(qint64 row)
{
    const qint64 type = courseTypeOfRow(row);
    ui::NavigationController *nav = navigationController();
    if (type == 0 || !nav)
        return;
    nav->pushViewController(
        SelCourseViewController::initWithSelectedCourseDic(_selectedCourses, type), true);
}

void CourseRecommendViewController::delAction(ZQObjectButton *sender)
{
    const sys::Value row = ZQObjectButton::valueObject(sender);
    if (row.isNil())
        return;
    const QString courseId = courseRecommendText(row, QStringLiteral("id"));
    UIViewControllerHUD::showHudInView(this, view(), kDeletingText);
    QPointer<CourseRecommendViewController> screen(this);
    // Removal names the recommendation ("recommendId") under "recommendIds"; the order call
    // uses the same key for course ids.
    APIInstitutionWrapper::delRecommendCourseWithRecommendId(
        courseRecommendText(row, QStringLiteral("recommendId")),
        [screen, courseId](const HTTPRequestPtr &, const sys::Value &) {
            if (!screen)
                return;
            UIViewControllerHUD::hideHud(screen);
            // The row that goes is the course whose recommendation was removed.
            const bool removed = TableRowEdits::removeRow(
                screen->tableView(), screen->rows(),
                [&courseId](const sys::Value &row) {
                    return courseRecommendText(row, QStringLiteral("id")) == courseId;
                },
                [&screen] { screen->listData()->setStatus(ZQListData::kStatusEmpty); });
            if (removed)
                screen->finishLoading();
        },
        [screen](const HTTPRequestPtr &, const sys::Error &error) {
            if (!screen)
                return;
            UIViewControllerHUD::hideHud(screen);
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), screen->view());
        },
        this);
}

void CourseRecommendViewController::finishAction()
{
    const sys::ArrayPtr list = rows();
    if (listData()->status() == ZQListData::kStatusHasItems && list->count() > 0) {
        QStringList ids;
        for (qint64 i = 0; i < list->count(); ++i)
            ids << courseRecommendText(list->at(i), QStringLiteral("id"));
        // The screen closes at once, so the answer is shown on the window, which outlives it:
        // a failed order must not go unseen.
        ui::ApplicationDelegate *delegate = ui::Application::shared().delegate();
        QPointer<ui::Window> window = delegate ? delegate->window() : nullptr;
        QObject *context = window ? static_cast<QObject *>(window.data())
                                  : static_cast<QObject *>(&ui::Application::shared());
        // Here "recommendIds" carries course ids, in their new order.
        APIInstitutionWrapper::sortRecommendCourseWithIds(
            ids.join(QLatin1Char(',')),
            [](const HTTPRequestPtr &, const sys::Value &) {
                UIViewControllerHUD::showHint(nullptr, kSortedText, kHintYOffset);
            },
            [window](const HTTPRequestPtr &, const sys::Error &error) {
                if (window)
                    ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), window);
            },
            context);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
