#include "institution/RecommendTeacherViewController.h"

#include "api/ModelManager.h"
#include "institution/RecommendTeacherCell.h"
#include "institution/SelectTeacherViewController.h"
#include "institution/TeacherRecommendList.h"

#include "framework/NoDataView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/TableRowEdits.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQObjectButton.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

const ui::Color kRecommendLightTitle = ui::Color::rgb(204, 204, 204);
const ui::Color kRecommendDarkTitle = ui::Color::rgb(61, 61, 61);

// A row's value under the key as text ("" when missing): ids come as numbers or as texts.
QString recommendRowText(const sys::Value &row, const QString &key)
{
    return row[key].toString(QString(""));
}

}  // namespace

RecommendTeacherViewController::RecommendTeacherViewController(QObject *parent)
    : ZQListDataViewController(parent)
{
    if (!ZQClassRegistry::hasListData(kListClassName)
        || !ZQClassRegistry::hasCell(RecommendTeacherCell::kNibName))
        registerClasses();
}

void RecommendTeacherViewController::registerClasses()
{
    ZQClassRegistry::registerListData(kListClassName, [] { return new TeacherRecommendList(); });
    ZQClassRegistry::registerCell<RecommendTeacherCell>(RecommendTeacherCell::kNibName);
}

void RecommendTeacherViewController::openTeacherPage(ui::ViewController *from, const QString &url)
{
    ui::NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return;
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void RecommendTeacherViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    setUnEnbaleRightString(kDoneTitle);
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *button = new ui::Button(ui::Button::Type::Custom, view());
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(kAddButtonTitle);
    button->setTitleColor(ui::Color::rgb(252, 126, 35));
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setImage(ui::Image::named(kAddImage));
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    UIViewBorders::addTopBorderWithHeight(button, 0.5, ui::Color::rgb(221, 221, 221));
    button->addTarget(
        this, [this](ui::Control *) { recommendTeacher(); }, ui::Control::kTouchUpInside);
    _recommendButton = button;
    viewDidLayoutSubviews();
}

void RecommendTeacherViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    if (_recommendButton) {
        const ui::Rect bounds = view()->bounds();
        _recommendButton->setFrame(
            ui::Rect(0, bounds.height() - kAddButtonHeight, bounds.width(), kAddButtonHeight));
    }
}

sys::ArrayPtr RecommendTeacherViewController::rows()
{
    // Removals and moves edit the rows in place.
    ZQListData *list = listData();
    if (!list->list()->isMutable())
        list->setList(list->list()->mutableCopy());
    return list->list();
}

void RecommendTeacherViewController::finishLoading()
{
    const qint64 count = rows()->count();
    if (count > 0) {
        if (_noDataView) {
            _noDataView->removeFromSuperview();
            _noDataView->deleteLater();
            _noDataView = nullptr;
        }
        hideRecommonBtn(count >= TeacherRecommendList::recommendMaxCount());
        return;
    }
    if (_noDataView || !isViewLoaded())
        return;
    auto *empty = new NoDataView(view()->bounds());
    empty->textLbl()->setText(kEmptyText);
    ui::Button *bottom = empty->bottomButton();
    bottom->setImage(ui::Image::named(kAddImage));
    bottom->setTitle(kEmptyButtonTitle);
    bottom->addTarget(
        this, [this](ui::Control *) { recommendTeacher(); }, ui::Control::kTouchUpInside);
    view()->addSubview(empty);
    _noDataView = empty;
}

void RecommendTeacherViewController::hideRecommonBtn(bool hide)
{
    if (!_recommendButton || !tableView())
        return;
    _recommendButton->setHidden(hide);
    // Only the bottom is this screen's: the pull-down control adds to the top while it
    // refreshes and takes that back when it ends, which runs after this.
    ui::EdgeInsets inset = tableView()->contentInset();
    inset.bottom = hide ? 0 : _recommendButton->height() + 10;
    tableView()->setContentInset(inset);
}

ui::TableViewCell::SelectionStyle RecommendTeacherViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

double RecommendTeacherViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *RecommendTeacherViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<RecommendTeacherCell *>(cell);
    const qint64 count = rows()->count();
    if (!row || count == 0 || ip.row >= count)
        return cell;
    const sys::Value item = rows()->at(ip.row);
    const bool first = ip.row == 0;
    const bool last = ip.row == count - 1;
    row->midButton()->setTitleColor(first ? kRecommendLightTitle : kRecommendDarkTitle);
    row->rightButton()->setTitleColor(last ? kRecommendLightTitle : kRecommendDarkTitle);
    TableRowEdits::showMoveButtons(row->midButton(), row->rightButton(), first, last);
    for (ZQObjectButton *button : {row->leftButton(), row->midButton(), row->rightButton()}) {
        button->setTag(ip.row);
        button->setObject(item);
    }
    row->armButtons(this,
        {[this](ZQObjectButton *sender) { delAction(sender); },
            [this](ZQObjectButton *sender) { moveUpAction(sender); },
            [this](ZQObjectButton *sender) { moveDownAction(sender); }});
    return cell;
}

void RecommendTeacherViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    const sys::ArrayPtr list = rows();
    if (ip.row < 0 || ip.row >= list->count())
        return;
    const sys::Value row = list->at(ip.row);
    openTeacherPage(this,
        recommendRowText(row,
            ModelManager::defaultManager().teacherCourseInfoModel()->isInWhiteList ? kTeacherUrlKey
                                                                                   : kHomeUrlKey));
}

void RecommendTeacherViewController::recommendTeacher()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    sys::DictionaryPtr selected;
    const sys::ArrayPtr list = rows();
    if (list->count() > 0) {
        selected = sys::Dictionary::create(true);
        const sys::Value selectedValue(selected);
        for (qint64 i = 0; i < list->count(); ++i) {
            const sys::Value row = list->at(i);
            NSDictionaryJsonObject::addObject(
                selectedValue, row, recommendRowText(row, kUserIdKey));
        }
    }
    auto *picker = new SelectTeacherViewController(selected);
    QPointer<RecommendTeacherViewController> screen(this);
    picker->setAddedHandler([screen] {
        if (screen)
            screen->reloadAfterAdd();
    });
    nav->pushViewController(picker, true);
}

void RecommendTeacherViewController::reloadAfterAdd()
{
    if (appearance() != Appearance::Appeared)
        return;  // its next appearance loads the list anyway
    listData()->cancelOperation(kZQDataOpeRefresh);
    refresh();
}

void RecommendTeacherViewController::delAction(ZQObjectButton *sender)
{
    if (!sender || !sender->object().has_value())
        return;
    const sys::Value row = std::any_cast<sys::Value>(sender->object());
    const QString id = recommendRowText(row, kIdKey);
    QPointer<RecommendTeacherViewController> screen(this);
    APIInstitutionWrapper::delRecommendTeacherWithTeacherIds(
        id,
        [screen, id](const HTTPRequestPtr &, const sys::Value &) {
            if (!screen)
                return;
            // The row that goes is the one whose id was sent.
            if (TableRowEdits::removeRow(screen->tableView(), screen->rows(),
                    [&id](const sys::Value &row) { return recommendRowText(row, kIdKey) == id; }))
                screen->finishLoading();
        },
        [screen](const HTTPRequestPtr &, const sys::Error &error) {
            if (screen)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), screen->view());
        },
        this);
}

void RecommendTeacherViewController::moveUpAction(ZQObjectButton *sender)
{
    if (sender && sender->tag() > 0)
        moveRow(sender->tag(), sender->tag() - 1);
}

void RecommendTeacherViewController::moveDownAction(ZQObjectButton *sender)
{
    if (sender && sender->tag() < rows()->count() - 1)
        moveRow(sender->tag(), sender->tag() + 1);
}

void RecommendTeacherViewController::moveRow(qint64 from, qint64 to)
{
    if (TableRowEdits::swapRows(tableView(), rows(), from, to))
        finishAction();
}

void RecommendTeacherViewController::finishAction()
{
    const sys::ArrayPtr list = rows();
    if (list->count() == 0)
        return;
    QStringList ids;
    for (qint64 i = 0; i < list->count(); ++i)
        ids << recommendRowText(list->at(i), kIdKey);
    QPointer<RecommendTeacherViewController> screen(this);
    APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds(
        ids.join(QLatin1Char(',')),
        [screen](const HTTPRequestPtr &, const sys::Value &) {
            if (screen)
                UIViewControllerHUD::showHint(screen, kSortedText, kHintYOffset);
        },
        [screen](const HTTPRequestPtr &, const sys::Error &error) {
            // The local order stays as moved.
            if (screen)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), screen->view());
        },
        this);
}
