#include "institution/SelectTeacherViewController.h"

#include "institution/SelTeacherCell.h"
#include "institution/TeacherRecommendList.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

SelectTeacherViewController::SelectTeacherViewController(
    const sys::DictionaryPtr &selectedTeacherDic, QObject *parent)
    : BaseViewController(parent),
      _dicTeacherSelected(
          selectedTeacherDic ? selectedTeacherDic->mutableCopy() : sys::Dictionary::create(true))
{
    _recommendedCount = _dicTeacherSelected->count();
}

SelectTeacherViewController::~SelectTeacherViewController()
{
    // The header joins the table only once it is first shown.
    if (_headerView && !_headerView->parent())
        delete _headerView.data();
}

void SelectTeacherViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    setBackArrow();
    setTitle(kTitle);
    setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->registerCell(kCellIdentifier, [] { return new SelTeacherCell(); });
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _headerView = new ui::View(ui::Rect(0, 0, view()->width(), kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    _headerLabel = new ui::Label(ui::Rect(15, 0, view()->width() - 30, kHeaderHeight), _headerView);
    _headerLabel->setFont(ui::Font::system(12));
    _headerLabel->setTextColor(ui::Color::rgb(109, 109, 109));
    _recommendMaxCount = TeacherRecommendList::recommendMaxCount();
    updateHeaderLabel();
    loadTeachers();
}

void SelectTeacherViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

void SelectTeacherViewController::loadTeachers()
{
    APIInstitutionWrapper::getTeacherListSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            QList<AllTeacherListModelPtr> teachers = AllTeacherListModel::listOfAnswer(data);
            // Here the flag means "chosen in this picker": nobody is chosen yet.
            for (const AllTeacherListModelPtr &teacher : std::as_const(teachers))
                teacher->isRecommend = false;
            for (const QString &userId : _dicTeacherSelected->keys()) {
                for (qsizetype i = 0; i < teachers.size(); ++i) {
                    if (teachers.at(i)->teacherId == userId) {
                        teachers.removeAt(i);
                        break;
                    }
                }
            }
            _teacherList = teachers;
            _dicTeacherSelected = sys::Dictionary::create(true);
            _listLoaded = true;
            updateHeaderLabel();
            if (_tableView)
                _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
        },
        this);
}

void SelectTeacherViewController::updateHeaderLabel()
{
    // Until the teachers have come the dictionary holds the recommended rows, not choices.
    const qint64 chosen = _listLoaded ? _dicTeacherSelected->count() : 0;
    if (_headerLabel)
        _headerLabel->setText(
            sys::format(kHeaderFormat, _recommendMaxCount - _recommendedCount - chosen));
}

void SelectTeacherViewController::finishAction()
{
    const QStringList chosen = _dicTeacherSelected->keys();
    if (!chosen.isEmpty()) {
        // The picker closes before the answer: the answer is shown on the window then.
        QPointer<SelectTeacherViewController> picker(this);
        std::function<void()> added = _addedHandler;
        APIInstitutionWrapper::addRecommendTeacherWithTeacherIds(
            chosen.join(QLatin1Char(',')),
            [picker, added](const HTTPRequestPtr &, const sys::Value &) {
                UIViewControllerHUD::showHint(picker, kAddedText, kHintYOffset);
                if (added)
                    added();
            },
            [picker](const HTTPRequestPtr &, const sys::Error &error) {
                const QString reason = NSErrorAPIResponse::reason(error);
                if (picker && picker->isViewLoaded())
                    ProgressHUDSimple::showErrorThenHide(reason, picker->view());
                else
                    ProgressHUDSimple::showWindowErrorThenHide(reason);
            },
            nullptr);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

int SelectTeacherViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return 1;
}

int SelectTeacherViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_teacherList.size());
}

ui::TableViewCell *SelectTeacherViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    auto *row = dynamic_cast<SelTeacherCell *>(cell);
    if (!row) {
        delete cell;
        row = new SelTeacherCell();
    }
    if (ip.row >= 0 && ip.row < _teacherList.size())
        row->setCellInfo(_teacherList.at(ip.row));
    return row;
}

double SelectTeacherViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double SelectTeacherViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

ui::View *SelectTeacherViewController::viewForHeaderInSection(ui::TableView *, int)
{
    return _headerView;
}

void SelectTeacherViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.row < 0 || ip.row >= _teacherList.size())
        return;
    const AllTeacherListModelPtr teacher = _teacherList.at(ip.row);
    auto *row = dynamic_cast<SelTeacherCell *>(table->cellForRowAtIndexPath(ip));
    if (_dicTeacherSelected->contains(teacher->teacherId)) {
        teacher->isRecommend = !teacher->isRecommend;
        if (row)
            row->selectImageView()->setImage(ui::Image::named(kSelectImage));
        _dicTeacherSelected->remove(teacher->teacherId);
    } else if (_dicTeacherSelected->count() + _recommendedCount >= _recommendMaxCount) {
        UIViewControllerHUD::showHint(
            this, sys::format(kLimitFormat, _recommendMaxCount), kHintYOffset);
        return;
    } else {
        teacher->isRecommend = !teacher->isRecommend;
        if (row)
            row->selectImageView()->setImage(ui::Image::named(kSelectedImage));
        _dicTeacherSelected->set(teacher->teacherId, sys::Value(teacher));
    }
    updateHeaderLabel();
}
