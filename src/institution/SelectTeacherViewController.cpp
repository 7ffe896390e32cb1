/*
 * Loads the institution's teachers, drops those already recommended and lets the user tick others
 * up to the limit. _dicTeacherSelected has two roles: until the list arrives it holds the
 * recommended rows by user id, afterwards the choices made here, and _listLoaded tells which
 * applies. _recommendedCount is taken at construction, so the places already used stay known after
 * that switch. A tap changes the model's flag, the visible mark and the dictionary together, and
 * the header's remaining number is worked out from these counts.
 */
#include "institution/SelectTeacherViewController.h"

#include "institution/AllTeacherTableViewCell.h"
#include "institution/TeacherRecommendList.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewControllerHUD.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "common/NSDateCategory.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// One teacher of the picker: photo, name, courses, reviews, the day added and the choice mark.
class SelectTeacherRow final : public ui::TableViewCell {
public:
    // Labels and mark are made without frames because the row's width is not known yet;
    // layoutSubviews() gives them their places.
    SelectTeacherRow()
        : ui::TableViewCell(Style::Default, SelectTeacherViewController::kCellIdentifier)
    {
        using Cell = AllTeacherTableViewCell;
        _photo = new ui::ImageView(ui::Image::named(Cell::kAvatarPlaceholder), contentView());
        _photo->setContentMode(ui::View::ContentMode::AspectFill);
        _photo->setCornerRadius(kPhotoSide / 2);
        _photo->setClipsToBounds(true);
        _name = new ui::Label(ui::Rect(), contentView());
        _name->setFont(ui::Font::system(16));
        _name->setTextColor(ui::Color::rgb(51, 51, 51));
        _courses = new ui::Label(ui::Rect(), contentView());
        _reviews = new ui::Label(ui::Rect(), contentView());
        _added = new ui::Label(ui::Rect(), contentView());
        for (ui::Label *label : {_courses, _reviews, _added}) {
            label->setFont(ui::Font::system(13));
            label->setTextColor(ui::Color::rgb(109, 109, 109));
        }
        _mark = new ui::ImageView(ui::Image(), contentView());
        contentView()->setBackgroundColor(ui::Color::whiteColor());
        UIViewBorders::addBottomBorderWithHeight(
            contentView(), 0.5, ui::Color::rgb(221, 221, 221), 15, 15, 0);
        // With no highlight, the mark alone shows that a tap was taken.
        setSelectionStyle(SelectionStyle::None);
    }

    // Sets each text and image again, so a reused row keeps nothing of its former teacher. The
    // model is dereferenced directly and must not be null.
    void setCellInfo(const AllTeacherListModelPtr &teacher)
    {
        using Cell = AllTeacherTableViewCell;
        // The size is given as the constant 60 by 60, since the photo view may not have been laid
        // out yet.
        UIImageViewAliyun::setAliyunImageWithURL(_photo, teacher->avatarUrl,
            ui::Image::named(Cell::kAvatarPlaceholder), ui::Size(kPhotoSide, kPhotoSide));
        _name->setText(teacher->name);
        _mark->setImage(
            ui::Image::named(teacher->isRecommend ? SelectTeacherViewController::kSelectedImage
                                                  : SelectTeacherViewController::kSelectImage));
        _courses->setText(sys::format(Cell::kCourseNumFormat, teacher->courseNum));
        _reviews->setText(sys::format(Cell::kEvaluateFormat, teacher->commentNum));
        _added->setText(
            sys::format(Cell::kAddDateFormat, NSDateCategory::dayString(teacher->createDate)));
    }

    // Lets the screen swap the mark on a tap without reloading the row.
    ui::ImageView *selectImageView() const { return _mark; }

    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        const double w = contentView()->width();
        _photo->setFrame(ui::Rect(15, 18, kPhotoSide, kPhotoSide));
        const double textX = 15 + kPhotoSide + 12;
        // The 50 held back on the right keeps the text clear of the mark. In a row 375 wide, text
        // starts at 87 and is 238 wide, so courses and reviews get 119 each.
        const double textW = w - textX - 50;
        _name->setFrame(ui::Rect(textX, 14, textW, 22));
        _courses->setFrame(ui::Rect(textX, 40, textW / 2, 18));
        _reviews->setFrame(ui::Rect(textX + textW / 2, 40, textW / 2, 18));
        _added->setFrame(ui::Rect(textX, 62, textW, 18));
        // Centred by the actual height: in a row of 96 the mark's top is at 38. Its right margin
        // is 15, like the photo's left one.
        _mark->setFrame(ui::Rect(w - 35, (contentView()->height() - 20) / 2, 20, 20));
    }

private:
    static constexpr double kPhotoSide = 60;
    ui::ImageView *_photo;
    ui::Label *_name;
    ui::Label *_courses;
    ui::Label *_reviews;
    ui::Label *_added;
    ui::ImageView *_mark;
};

}  // namespace

SelectTeacherViewController::SelectTeacherViewController(
    const sys::DictionaryPtr &selectedTeacherDic, QObject *parent)
    : BaseViewController(parent),
      _dicTeacherSelected(
          selectedTeacherDic ? selectedTeacherDic->mutableCopy() : sys::Dictionary::create(true))
{
    // Counted now, because loadTeachers() later replaces the dictionary with an empty one.
    _recommendedCount = _dicTeacherSelected->count();
}

// A header that has a parent is left to that parent. The guarded pointer is null if the header is
// already gone, so it is not deleted twice.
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
    // The same identifier has to be used here, in the row's constructor and when a cell is
    // dequeued, or rows would not be reused.
    _tableView->registerCell(kCellIdentifier, [] { return new SelectTeacherRow(); });
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Made without a superview; the table receives it through viewForHeaderInSection(). The label
    // inside belongs to it and shares its fate.
    _headerView = new ui::View(ui::Rect(0, 0, view()->width(), kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    _headerLabel = new ui::Label(ui::Rect(15, 0, view()->width() - 30, kHeaderHeight), _headerView);
    _headerLabel->setFont(ui::Font::system(12));
    _headerLabel->setTextColor(ui::Color::rgb(109, 109, 109));
    // Must be read before the header text is set, since the limit is 0 until then.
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
            // Matches by teacher id. A recommended id that the answer does not contain changes
            // nothing here, yet still counts in _recommendedCount.
            for (const QString &userId : _dicTeacherSelected->keys()) {
                for (qsizetype i = 0; i < teachers.size(); ++i) {
                    if (teachers.at(i)->teacherId == userId) {
                        // The search stops at once after a removal, as the later rows have moved
                        // up by one; at most one row goes for each id.
                        teachers.removeAt(i);
                        break;
                    }
                }
            }
            _teacherList = teachers;
            // Here the dictionary changes its role. This has to follow the loop above, which still
            // reads the recommended ids, and precede the header update: otherwise a limit of 10
            // with 3 recommended would show 4 places instead of 7.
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

// Shows the places left, not the number chosen: a limit of 10 with 3 recommended and 2 chosen
// gives 5. It has to be called after each change of the choice.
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
    // With no ids there is no request; the screen just closes.
    if (!chosen.isEmpty()) {
        // The picker closes before the answer: the answer is shown on the window then.
        QPointer<SelectTeacherViewController> picker(this);
        // Copied out of the member, because the picker and its member may be gone when the answer
        // comes.
        std::function<void()> added = _addedHandler;
        APIInstitutionWrapper::addRecommendTeacherWithTeacherIds(
            chosen.join(QLatin1Char(',')),
            [picker, added](const HTTPRequestPtr &, const sys::Value &) {
                UIViewControllerHUD::showHint(picker, kAddedText, kHintYOffset);
                // No handler may have been set, and calling an empty std::function throws.
                if (added)
                    added();
            },
            [picker](const HTTPRequestPtr &, const sys::Error &error) {
                const QString reason = NSErrorAPIResponse::reason(error);
                // The picker's own view is used only while the picker lives and has one loaded;
                // asking a closed picker for it is avoided.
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
    // A single section, as there is just one header view to hand out.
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
    auto *row = dynamic_cast<SelectTeacherRow *>(cell);
    // The cast gives null both for no cell and for a cell of another type. Deleting null does
    // nothing, so one path covers both, and the table gets a SelectTeacherRow either way.
    if (!row) {
        delete cell;
        row = new SelectTeacherRow();
    }
    // An index outside the list yields an unfilled row instead of reading past the end.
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
    // The list is empty until the answer arrives, so this also keeps taps away from the dictionary
    // while it still holds the recommended rows.
    if (ip.row < 0 || ip.row >= _teacherList.size())
        return;
    const AllTeacherListModelPtr teacher = _teacherList.at(ip.row);
    // May be null when no cell exists for the row. The model's flag is changed regardless, and
    // setCellInfo() draws the right mark when the row is next filled.
    auto *row = dynamic_cast<SelectTeacherRow *>(table->cellForRowAtIndexPath(ip));
    // Checked ahead of the limit, so a chosen teacher can be given up even when no place is left.
    if (_dicTeacherSelected->contains(teacher->teacherId)) {
        teacher->isRecommend = !teacher->isRecommend;
        if (row)
            row->selectImageView()->setImage(ui::Image::named(kSelectImage));
        _dicTeacherSelected->remove(teacher->teacherId);
    } else if (_dicTeacherSelected->count() + _recommendedCount >= _recommendMaxCount) {
        // With a limit of 10 and 3 already recommended, the seventh choice is accepted and the
        // eighth tap ends here.
        UIViewControllerHUD::showHint(
            this, sys::format(kLimitFormat, _recommendMaxCount), kHintYOffset);
        // Leaves before anything is changed, so flag, mark, dictionary and header still agree.
        return;
    } else {
        // Flipping works as setting here: loading clears the flag, and after that it changes only
        // along with the dictionary entry.
        teacher->isRecommend = !teacher->isRecommend;
        if (row)
            row->selectImageView()->setImage(ui::Image::named(kSelectedImage));
        _dicTeacherSelected->set(teacher->teacherId, sys::Value(teacher));
    }
    updateHeaderLabel();
}
