/*
 * Loads a group's notices page by page into an embedded table, or shows an empty block when there
 * are none. An appearance, or the closing of the publish screen, goes through startOver(), which
 * opens a new round and asks for the first page. The answer passes to addGroupNotice(), which
 * appends rows and sections and picks the view to show; a scroll to the bottom asks for the next
 * page. _announcementArray supplies the paging id, while _round and _requestRound decide which
 * requests may start and which answers count.
 */
#include "contacts/GroupAnnouncementViewController.h"

#include "contacts/GroupScreenLook.h"
#include "contacts/ReleaseAnnouncementViewController.h"
#include "contacts/SectionMode.h"

#include "framework/ProgressHUDIM.h"
#include "im/core/GroupDetail.h"
#include "im/service/ZQIMManager.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

double announcementAreaHeight()
{
    return ui::Screen::size().height() - ui::NavigationBar::kStatusBarHeight
        - ui::NavigationBar::kBarHeight;
}

}  // namespace

GroupAnnouncementViewController::GroupAnnouncementViewController(
    const QString &groupId, QObject *parent)
    : ui::ViewController(parent), _imGroupId(groupId)
{ }

GroupAnnouncementViewController::~GroupAnnouncementViewController() = default;

void GroupAnnouncementViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    GroupScreenLook::setUp(this, QStringLiteral("群公告"));
}

void GroupAnnouncementViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
    startOver();
}

// The order matters. The rows go before the request, because the id of the last one would
// otherwise be sent as the paging start. The round moves on before it too, because a request still
// running for the old round would make requestGroupAnnouncements() return at once.
void GroupAnnouncementViewController::startOver()
{
    customTableViewController()->setSections({});
    _announcementArray.clear();
    ++_round;
    requestGroupAnnouncements();
}

CustomTableViewController *GroupAnnouncementViewController::customTableViewController()
{
    // Made on first use, with the width the screen's view has then. Only the bottom scroll reaches
    // this delegate: the class leaves respondsToUserHitCellMode() at its default false, so row
    // taps are not reported.
    if (!_customTableViewController) {
        _customTableViewController = new CustomTableViewController(
            ui::Rect(0, 0, view()->frame().width(), announcementAreaHeight()), this);
        _customTableViewController->setDelegate(this);
        // Shown only while notices exist.
        view()->addSubview(_customTableViewController->view());
        _customTableViewController->view()->setHidden(true);
    }
    return _customTableViewController;
}

ui::View *GroupAnnouncementViewController::noHaveNoticeView()
{
    if (!_noHaveNoticeView) {
        const double w = view()->frame().width();
        const double h = announcementAreaHeight();
        // It stays a subview of the screen, shown only while the list is empty.
        _noHaveNoticeView = new ui::View(ui::Rect(0, 0, w, h), view());
        _noHaveNoticeView->setHidden(true);
        _noHaveNoticeView->setBackgroundColor(ui::Color::clear());
        // Centres picture, tip and button as one block: the button ends at top + 135 + 40, which
        // is kEmptyBlockHeight. With h = 575 the top is 200, the tip starts at 290 and the button
        // covers 335 to 375.
        const double top = (h - kEmptyBlockHeight) / 2;
        _noNoticeImageView = new ui::ImageView(
            ui::Image::named(QStringLiteral("tessel_ic_emotion_default")), _noHaveNoticeView);
        _noNoticeImageView->setFrame(ui::Rect((w - 80) / 2, top, 75, 80));
        _noNoticeTip = new ui::Label(ui::Rect(15, top + 90, w - 30, 15), _noHaveNoticeView);
        _noNoticeTip->setFont(ui::Font::system(13));
        _noNoticeTip->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
        _noNoticeTip->setTextAlignment(ui::TextAlignment::Center);
        _noNoticeTip->setText(QStringLiteral("还没发布任何群公告"));
        _releaseBtn = new ui::Button(ui::Button::Type::Custom, _noHaveNoticeView);
        _releaseBtn->setFrame(ui::Rect((w - 120) / 2, top + 135, 120, 40));
        _releaseBtn->setBackgroundColor(ui::Color::hex(QStringLiteral("#ff9100")));
        _releaseBtn->setCornerRadius(2);
        _releaseBtn->setTitle(QStringLiteral("发布公告"));
        _releaseBtn->setTitleColor(ui::Color::whiteColor());
        _releaseBtn->addTarget(
            this, [this](ui::Control *) { hitReleaseBtn(); }, ui::Control::kTouchUpInside);
    }
    return _noHaveNoticeView;
}

ui::BarButtonItem *GroupAnnouncementViewController::rightBarButtonItem()
{
    if (!_rightBarButtonItem) {
        _rightBarButtonItem = new ui::BarButtonItem(
            ui::Image::named(QStringLiteral("ic_nav_edit")), ui::BarButtonItem::Style::Plain, this);
        _rightBarButtonItem->setAction(this, [this](ui::BarButtonItem *) { creatAnnouncement(); });
    }
    return _rightBarButtonItem;
}

void GroupAnnouncementViewController::requestGroupAnnouncements()
{
    if (_requestRound == _round)
        return;
    _requestRound = _round;
    const quint64 round = _round;
    // 0 asks for the first page; later the last loaded notice marks where the next page goes on.
    const qint64 lastId
        = _announcementArray.isEmpty() ? 0 : _announcementArray.last()->groupNotice()->noticeId;
    ZQIMManager::shareInstance()->getGroupNotice(
        _imGroupId.toLongLong(), lastId, kPageSize,
        [this, round](const sys::Error &error, bool isAdmin,
            const std::vector<std::shared_ptr<GroupNotice>> &notices, bool hasMore) {
            // This test stands before the reset: an answer of round 3 that arrives in round 4 must
            // not clear the mark of round 4's own request, or a second one could start beside it.
            if (round != _round)
                return;  // the list was emptied by a newer appearance
            _requestRound.reset();
            // A failure leaves the rows, _isAdmin and _ifCanLoadMore as they were. The mark is
            // already cleared, so a later request can ask for the same page again.
            if (!error.isNull()) {
                ProgressHUD::imShowError(QStringLiteral("获取失败"), view());
                return;
            }
            // Set before addGroupNotice(), which reads it for the delete links, the empty block
            // and the bar button.
            _isAdmin = isAdmin;
            _ifCanLoadMore = hasMore;
            addGroupNotice(notices);
        },
        this);
}

void GroupAnnouncementViewController::addGroupNotice(
    const std::vector<std::shared_ptr<GroupNotice>> &notices)
{
    QList<SectionModePtr> sections;
    for (const std::shared_ptr<GroupNotice> &notice : notices) {
        auto row = std::make_shared<IMAnnouncementCellMode>(notice);
        row->setIfCanDelete(_isAdmin);
        row->setGroupId(_imGroupId.toLongLong());
        auto section = std::make_shared<SectionMode>();
        section->setHeaderHeight(kSectionHeaderHeight);
        section->setRows({row});
        sections << section;
        _announcementArray << row;
    }
    CustomTableViewController *table = customTableViewController();
    if (!sections.isEmpty())
        table->addSections(sections);
    const bool empty = _announcementArray.isEmpty();
    table->view()->setHidden(empty);
    // The empty block is built only when first needed; once it exists, it is also hidden again
    // when notices arrive.
    if (empty || _noHaveNoticeView)
        noHaveNoticeView()->setHidden(!empty);
    // noHaveNoticeView() has just run in this case, so _releaseBtn exists.
    if (empty)
        _releaseBtn->setHidden(!_isAdmin);
    navigationItem()->setRightBarButtonItem(_isAdmin ? rightBarButtonItem() : nullptr);
}

void GroupAnnouncementViewController::userScrollBottom()
{
    // The flag comes from the last successful answer, so reaching the bottom of a complete list
    // sends nothing.
    if (_ifCanLoadMore)
        requestGroupAnnouncements();
}

void GroupAnnouncementViewController::creatAnnouncement()
{
    auto *release = new ReleaseAnnouncementViewController(_imGroupId);
    auto *navigation = new ui::NavigationController(release);
    // The list starts over when the publish screen closes. The platform's navigation
    // controller does not pass a modal screen's coming and going on to the screen on its top,
    // so this screen may not see its own appearance then; a round that did start meanwhile
    // is not started twice.
    const quint64 round = _round;
    connect(release, &ReleaseAnnouncementViewController::closed, this, [this, round] {
        if (_round == round)
            startOver();
    });
    presentViewController(navigation, true);
}

void GroupAnnouncementViewController::hitReleaseBtn()
{
    creatAnnouncement();
}
