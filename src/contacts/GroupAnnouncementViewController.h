// The group's notices ("群公告"): ten a page, newest first as the server orders them, one
// section each; administrators (as the server reports) get a delete link on every notice and a
// publish button, and an empty group shows its empty state. Every appearance starts over.
#pragma once

#include "contacts/CustomTableViewController.h"
#include "contacts/IMAnnouncementCellMode.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class GroupNotice;

class GroupAnnouncementViewController final : public ui::ViewController,
                                              public CustomTableViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 10;
    static constexpr double kSectionHeaderHeight = 15;
    static constexpr double kEmptyBlockHeight = 175;

    explicit GroupAnnouncementViewController(const QString &groupId, QObject *parent = nullptr);
    ~GroupAnnouncementViewController() override;

    [[nodiscard]] QString im_group_id() const { return _imGroupId; }
    [[nodiscard]] bool isAdmin() const { return _isAdmin; }
    [[nodiscard]] bool ifCanLoadMore() const { return _ifCanLoadMore; }
    [[nodiscard]] const QList<IMAnnouncementCellModePtr> &announcementArray() const
    {
        return _announcementArray;
    }
    [[nodiscard]] CustomTableViewController *customTableViewController();
    [[nodiscard]] ui::View *noHaveNoticeView();
    [[nodiscard]] ui::ImageView *noNoticeImageView() const { return _noNoticeImageView; }
    [[nodiscard]] ui::Label *noNoticeTip() const { return _noNoticeTip; }
    [[nodiscard]] ui::Button *releaseBtn() const { return _releaseBtn; }
    [[nodiscard]] ui::BarButtonItem *rightBarButtonItem();

    // One page request at a time: a request while one runs is dropped.
    void requestGroupAnnouncements();
    void addGroupNotice(const std::vector<std::shared_ptr<GroupNotice>> &notices);
    void creatAnnouncement();
    void hitReleaseBtn();

    void userScrollBottom() override;
    [[nodiscard]] bool respondsToUserScrollBottom() const override { return true; }

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Empties the table and the rows and asks for the first page.
    void startOver();

    QString _imGroupId;
    bool _isAdmin = false;
    bool _ifCanLoadMore = false;
    QList<IMAnnouncementCellModePtr> _announcementArray;
    QPointer<CustomTableViewController> _customTableViewController;
    QPointer<ui::View> _noHaveNoticeView;
    QPointer<ui::ImageView> _noNoticeImageView;
    QPointer<ui::Label> _noNoticeTip;
    QPointer<ui::Button> _releaseBtn;
    QPointer<ui::BarButtonItem> _rightBarButtonItem;
    // Each appearance empties the list and starts a new round; an answer of an older round
    // is dropped, and one request may run per round.
    quint64 _round = 0;
    std::optional<quint64> _requestRound;
};
