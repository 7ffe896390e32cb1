/*
 * Shows one group's details as a table and lets the user open related screens, choose how messages
 * are received, and leave or disband the group. Each appearance requests the detail; the answer is
 * kept in _groupDetail, and refreshGroupDetails() rebuilds the sections from it. Row models are
 * held in fields because userHitCellMode() finds the tapped one by comparing pointers. An exit has
 * two halves: exitAction() sends the request and a result callback ends it, with _exiting linking
 * the two. initWithGroudId() has to come before the view loads, since viewDidLoad() already uses
 * the id.
 */
#include "contacts/GroupDetailViewController.h"

#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupFileViewController.h"
#include "contacts/GroupMemberListViewController.h"
#include "contacts/GroupNameViewController.h"
#include "contacts/GroupScreenLook.h"
#include "contacts/IMAnnouncementCellMode.h"

#include "chat/core/GroupContactInfo.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/Group.h"
#include "im/core/GroupDetail.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"

namespace {

constexpr double kGroupDetailSmallHeader = 15;
constexpr double kGroupDetailHeader = 45;
constexpr double kGroupDetailFooterHeight = 100;

// The 45 points of kGroupDetailHeader are a 15 point gap in the screen's background colour and a
// 30 point white strip with the caption, so the caption sits directly above its rows.
ui::View *groupDetailHeader(const QString &text, double width)
{
    auto *header = new ui::View(ui::Rect(0, 0, width, kGroupDetailHeader));
    header->setBackgroundColor(GroupScreenLook::background());
    auto *strip = new ui::View(ui::Rect(0, 15, width, 30), header);
    strip->setBackgroundColor(ui::Color::whiteColor());
    auto *label = new ui::Label(ui::Rect(15, 5, 100, 20), strip);
    label->setFont(ui::Font::system(14));
    label->setTextColor(ui::Color::gray());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(text);
    return header;
}

SectionModePtr groupDetailSection(
    const QList<BaseCellModePtr> &rows, double headerHeight, ui::View *header = nullptr)
{
    auto section = std::make_shared<SectionMode>();
    section->setHeaderHeight(headerHeight);
    // Without a header view only the height is set, which leaves a plain gap above the rows.
    if (header)
        section->setHeaderView(header);
    section->setRows(rows);
    return section;
}

IMDefaultCellModePtr groupDetailRow(const QString &title, qint64 arrow, const QString &value = {})
{
    auto row = std::make_shared<IMDefaultCellMode>();
    row->setTitle(title);
    row->setValue(value);
    row->setArrowType(arrow);
    return row;
}

}  // namespace

QString GroupDetailViewController::msgStatusTitle(qint64 mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("接收所有消息并提醒");
    case 1:
        return QStringLiteral("只接收老师消息");
    case 2:
        return QStringLiteral("接收所有消息并不提醒");
    case 3:
        return QStringLiteral("不接收此群消息");
    default:
        return QString();
    }
}

// The marked value is a position in the list of modes, not a mode. Students get all four modes, so
// the two numbers are equal. For others mode 1 is left out, so a stored 2 is marked at position 1
// and a stored 3 at position 2.
GroupDetailViewController::MsgStatusChoices GroupDetailViewController::msgStatusChoices(
    qint64 role, qint64 msgStatus)
{
    MsgStatusChoices choices;
    if (role == kStudentRole) {
        choices.modes = {0, 1, 2, 3};
        choices.marked = msgStatus;
    } else {
        // Only students may narrow a group to its teachers.
        choices.modes = {0, 2, 3};
        choices.marked = msgStatus == 2 || msgStatus == 3 ? msgStatus - 1 : msgStatus;
    }
    for (qint64 mode : choices.modes)
        choices.titles << msgStatusTitle(mode);
    return choices;
}

// Turns a position of msgStatusChoices() back into a mode. A position out of range, or the one
// already marked, gives no value, which saves a request that would change nothing. For a
// non-student with stored mode 0, position 1 becomes mode 2 and position 2 becomes mode 3.
std::optional<qint64> GroupDetailViewController::modeForChoice(
    qint64 role, qint64 msgStatus, qint64 position)
{
    if (position > 3 || position < 0 || position == msgStatusChoices(role, msgStatus).marked)
        return std::nullopt;
    if (role == kStudentRole)
        return position;
    return position == 0 ? 0 : position + 1;
}

QString GroupDetailViewController::teacherNames(const GroupDetail &detail)
{
    // Null entries are skipped, and a space follows each name, the last one included: A and B give
    // "A B ". Without a group source the result is empty.
    QString names;
    if (detail.group_source) {
        for (const auto &teacher : detail.group_source->major_teacher_list) {
            if (teacher)
                names += teacher->user_name + QLatin1Char(' ');
        }
    }
    return names;
}

GroupDetailViewController::GroupDetailViewController(QObject *parent) : ui::ViewController(parent)
{ }

GroupDetailViewController::~GroupDetailViewController() = default;

void GroupDetailViewController::initWithGroudId(const QString &groupId)
{
    _imGroupId = groupId;
}

qint64 GroupDetailViewController::groupId() const
{
    // Text that is not a number gives 0, as QString::toLongLong() does on failure.
    return _imGroupId.toLongLong();
}

void GroupDetailViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ZQIMManager *facade = ZQIMManager::shareInstance();
    // The screen registers before it asks for the profile, so a change reported as early as during
    // that call already finds it.
    facade->addGroupManagerDelegate(this);
    facade->addGroupProfileChangedDelegate(this);
    facade->getGroupProfile(groupId());
    // A group that is already known gives the title at once; otherwise the title stays empty until
    // didGroupProfileChanged() brings the matching group.
    _group = facade->getGroup(groupId());
    _titleLabel = GroupScreenLook::setUp(
        this, _group ? GroupContactInfo::getContactName(*_group) : QString());
}

void GroupDetailViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
    // Asked again on each appearance, so that changes made on a pushed screen can show after
    // coming back.
    requestGroupDetail();
}

void GroupDetailViewController::backAction()
{
    if (navigationController())
        navigationController()->popViewController(true);
}

CustomTableViewController *GroupDetailViewController::customTableViewController()
{
    // Its section headers are the gaps and captions between blocks of rows: pinned under the
    // bar they would cover the rows of their section that scroll beneath them (the member
    // strip showed as a squashed sliver), so they scroll with the rows.
    if (!_customTableViewController)
        _customTableViewController
            = CustomTableViewController::addBelowBars(this, this, ui::TableView::Style::Grouped);
    return _customTableViewController;
}

bool GroupDetailViewController::isGroupOwner() const
{
    const std::shared_ptr<const User> me = IMEnvironment::shareInstance()->owner();
    // Number and role must both match: the same number under another role does not count as the
    // owner. Until a detail has arrived the answer is false.
    return me && _groupDetail && me->userId == _groupDetail->user_number
        && me->userRole == _groupDetail->user_role;
}

void GroupDetailViewController::requestGroupDetail()
{
    _hud = ProgressHUD::imShowLoading(kLoadingText, view());
    ZQIMManager::shareInstance()->getGroupDetail(
        groupId(),
        [this](const sys::Error &error, const std::shared_ptr<GroupDetail> &detail) {
            // After a failure _groupDetail and the rows built from an earlier answer stay in
            // place.
            if (!error.isNull() || !detail) {
                ProgressHUD::imShowMessageThenHide(QStringLiteral("获取失败"), view());
                return;
            }
            if (_hud)
                _hud->hide(true);
            _groupDetail = detail;
            refreshGroupDetails();
        },
        this);
}

void GroupDetailViewController::refreshGroupDetails()
{
    if (!_groupDetail)
        return;
    const GroupDetail &detail = *_groupDetail;
    const double width = view()->frame().width();
    QList<SectionModePtr> sections;

    // A group without a notice says so in the value of this row; with one, the value stays empty
    // and the notice itself follows as a second row.
    _groupAnnouncementMode = groupDetailRow(QStringLiteral("群公告"),
        IMDefaultCellMode::kArrowRight, detail.notice ? QString() : QStringLiteral("未设置"));
    QList<BaseCellModePtr> notice{_groupAnnouncementMode};
    _announcementMode.reset();
    if (detail.notice) {
        _announcementMode = std::make_shared<IMAnnouncementCellMode>();
        _announcementMode->setGroupNotice(detail.notice);
        notice << _announcementMode;
    }
    sections << groupDetailSection(notice, kGroupDetailSmallHeader);

    _groupFileMode = groupDetailRow(QStringLiteral("群文件"), IMDefaultCellMode::kArrowRight);
    sections << groupDetailSection({_groupFileMode}, kGroupDetailSmallHeader);

    _groupMembersMode = std::make_shared<IMGroupMembersCellMode>();
    _groupMembersMode->setMemberArray(detail.member_list);
    sections << groupDetailSection({_groupMembersMode}, kGroupDetailHeader,
        groupDetailHeader(sys::format(kMemberHeaderFormat, detail.membercount), width));

    _groupNameMode = groupDetailRow(detail.group_name, IMDefaultCellMode::kArrowRight);
    _groupNameMode->setImageUrl(detail.avatar);
    sections << groupDetailSection(
        {_groupNameMode}, kGroupDetailHeader, groupDetailHeader(QStringLiteral("群名称"), width));

    // Cleared first, because a new detail may have no source or no teachers and the fields would
    // then keep rows of the previous table. toggleTeachers() takes a null teacher row as nothing
    // to do.
    _groupSourceCourse.reset();
    _groupSourceCourseArrange.reset();
    _groupSourceMajorTeacher.reset();
    if (const std::shared_ptr<GroupSource> &source = detail.group_source) {
        _groupSourceCourse = groupDetailRow(
            QStringLiteral("课程"), IMDefaultCellMode::kArrowRight, source->course);
        _groupSourceCourse->setIfShowLine(true);
        _groupSourceCourseArrange = groupDetailRow(
            QStringLiteral("课程安排"), IMDefaultCellMode::kArrowRight, source->course_arrange);
        _groupSourceCourseArrange->setIfShowLine(true);
        QList<BaseCellModePtr> rows{_groupSourceCourse, _groupSourceCourseArrange};
        if (!source->major_teacher_list.empty()) {
            // Starts folded, with the arrow down and the names in the row's value.
            // toggleTeachers() reads the arrow as its state, and the new section holds no teacher
            // list yet, so the two agree after each rebuild.
            _groupSourceMajorTeacher = groupDetailRow(
                QStringLiteral("主讲老师"), IMDefaultCellMode::kArrowDown, teacherNames(detail));
            _groupSourceMajorTeacher->setIfShowLine(true);
            rows << _groupSourceMajorTeacher;
        }
        sections << groupDetailSection(
            rows, kGroupDetailHeader, groupDetailHeader(QStringLiteral("群来源"), width));
    }

    _groupSettingMode
        = groupDetailRow(QStringLiteral("消息接收设置"), IMDefaultCellMode::kArrowRight);
    sections << groupDetailSection({_groupSettingMode}, kGroupDetailSmallHeader);

    auto *footer = new ui::View(ui::Rect(0, 0, width, kGroupDetailFooterHeight));
    footer->setBackgroundColor(ui::Color::clear());
    _exitBtn = new ui::Button(ui::Button::Type::Custom, footer);
    // At a width of 320 the button is 290 wide and ends at 59 of the footer's 100 points.
    _exitBtn->setFrame(ui::Rect(15, 15, width - 30, 44));
    _exitBtn->setBackgroundColor(ui::Color::hex(QStringLiteral("#f95e5e")));
    _exitBtn->setTitleColor(ui::Color::whiteColor());
    // The title can be chosen only now, since isGroupOwner() needs the detail.
    _exitBtn->setTitle(isGroupOwner() ? kDisbandTitle : kLeaveTitle);
    _exitBtn->addTarget(
        this, [this](ui::Control *) { exitAction(); }, ui::Control::kTouchUpInside);
    CustomTableViewController *table = customTableViewController();
    table->setTableFooterView(footer);
    table->setSections(sections);
}

void GroupDetailViewController::userHitCellMode(const BaseCellModePtr &mode)
{
    // The null test also protects the comparisons below: fields such as _announcementMode may be
    // null, and a null mode would equal them.
    if (!mode || !navigationController())
        return;
    // The caption row and the notice under it open the same screen. The two course rows have no
    // branch here, so a tap on them does nothing.
    if (mode == _groupAnnouncementMode || mode == _announcementMode) {
        navigationController()->pushViewController(
            new GroupAnnouncementViewController(_imGroupId), true);
    } else if (mode == _groupFileMode) {
        auto *files = new GroupFileViewController;
        files->initWithGroudId(_imGroupId);
        navigationController()->pushViewController(files, true);
    } else if (mode == _groupMembersMode) {
        navigationController()->pushViewController(
            new GroupMemberListViewController(_imGroupId), true);
    } else if (mode == _groupNameMode) {
        navigationController()->pushViewController(
            new GroupNameViewController(_imGroupId, _groupDetail), true);
    } else if (mode == _groupSourceMajorTeacher) {
        toggleTeachers();
    } else if (mode == _groupSettingMode) {
        showMsgStatusSheet();
    }
}

void GroupDetailViewController::toggleTeachers()
{
    const IMDefaultCellModePtr row = _groupSourceMajorTeacher;
    const SectionModePtr section = row ? row->sectionMode() : nullptr;
    if (!section || !_groupDetail)
        return;
    // The arrow is the fold state. Unfolding takes the names out of the row's value and adds the
    // teacher list to the section; folding reverses both, so the names show in one place at a
    // time.
    if (row->arrowType() == IMDefaultCellMode::kArrowDown) {
        row->setDefaultArrowType(IMDefaultCellMode::kArrowUp);
        row->setDefaultValue(QString());
        if (!_groupSourceTeachers) {
            _groupSourceTeachers = std::make_shared<IMGroupTeachersCellMode>();
            // The source is not null here: a teacher row is made only from a detail that has one,
            // and the rows are rebuilt as soon as _groupDetail is replaced.
            _groupSourceTeachers->setTeacherArray(_groupDetail->group_source->major_teacher_list);
        }
        section->addRows({_groupSourceTeachers});
    } else if (row->arrowType() == IMDefaultCellMode::kArrowUp) {
        row->setDefaultArrowType(IMDefaultCellMode::kArrowDown);
        row->setDefaultValue(teacherNames(*_groupDetail));
        if (_groupSourceTeachers)
            section->removeRows({_groupSourceTeachers});
    }
}

void GroupDetailViewController::showMsgStatusSheet()
{
    if (!_groupDetail)
        return;
    const std::shared_ptr<const User> me = IMEnvironment::shareInstance()->owner();
    const qint64 role = me ? me->userRole : -1;
    const qint64 stored = _groupDetail->msg_status;
    const MsgStatusChoices choices = msgStatusChoices(role, stored);
    _actionSheet = new IMActionSheet(this);
    // Role and stored mode are captured, so the position is read against the choices that were
    // shown, even if a new detail arrives while the sheet is open. For a non-student with stored
    // mode 3, position 2 is marked: choosing position 1 sends mode 2, choosing position 2 sends
    // nothing.
    _actionSheet->showWithTitle(
        kSheetTitle, choices.titles, choices.marked,
        [this, role, stored](qint64 position) {
            if (const std::optional<qint64> mode = modeForChoice(role, stored, position))
                setGroupMsgStatus(*mode);
        },
        [] {});
}

void GroupDetailViewController::setGroupMsgStatus(qint64 mode)
{
    ZQIMManager::shareInstance()->setGroupMsgStatus(
        mode, groupId(),
        [this, mode](const sys::Error &error) {
            if (!error.isNull()) {
                ProgressHUD::imShowError(QStringLiteral("设置失败"), view());
                return;
            }
            // Written only after success, so after a failure the next sheet still marks the old
            // mode.
            if (_groupDetail)
                _groupDetail->msg_status = mode;
        },
        this);
}

void GroupDetailViewController::exitAction()
{
    // Ownership is tested again when the user confirms, so the call follows the detail held at
    // that moment. _exiting is set before the call, so that an answer arriving during it is
    // accepted too.
    _dialog = new IMDialog(this);
    _dialog->showWithContent(
        isGroupOwner() ? kDisbandQuestion : kLeaveQuestion,
        [this] {
            // The screen stays, covered, until the facade answers: a refused or failed exit
            // must not look like one that happened.
            _exiting = true;
            _hud = ProgressHUD::imShowLoading(QString(), view());
            if (isGroupOwner())
                ZQIMManager::shareInstance()->disbandGroupWithGroupId(groupId());
            else
                ZQIMManager::shareInstance()->leaveGroupWithGroupId(groupId());
        },
        [] {});
}

// Ends the exit begun in exitAction(). With _exiting cleared, both callers ignore a repeated
// answer. After an error the screen stays and the button can start another try; on success the
// screen is popped.
void GroupDetailViewController::exitAnswered(const sys::Error &error, const QString &failure)
{
    _exiting = false;
    if (_hud)
        _hud->hide(false);
    if (!error.isNull()) {
        ProgressHUD::imShowError(failure, view());
        return;
    }
    backAction();
}

void GroupDetailViewController::onLeaveGroupResult(const sys::Error &error, qint64 groupId)
{
    // A result may concern another group or an exit that this screen did not start; only the
    // awaited answer for this id may close it.
    if (_exiting && groupId == this->groupId())
        exitAnswered(error, QStringLiteral("退出失败"));
}

void GroupDetailViewController::onDisbandGroupResult(const sys::Error &error, qint64 groupId)
{
    if (_exiting && groupId == this->groupId())
        exitAnswered(error, QStringLiteral("解散失败"));
}

void GroupDetailViewController::didGroupProfileChanged(const std::shared_ptr<Group> &group)
{
    // Reports about other groups are ignored. A matching one changes the stored group and the
    // title only: the name row is built from the detail and changes with the next
    // refreshGroupDetails().
    if (!group || group->groupId != groupId())
        return;
    _group = group;
    if (_titleLabel)
        _titleLabel->setText(GroupContactInfo::getContactName(*group));
}
