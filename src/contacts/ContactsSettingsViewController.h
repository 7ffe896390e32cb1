// The settings page of one IM contact, a teacher or a student: its home page, its remark name,
// a call (teachers, and students with an order) and the blacklist switch.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/Switch.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class BaseResponse;
class ContactItem;
class ZQChatInfo;

class ContactsSettingsViewController final : public BaseViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ContactorsCell");
    // The blacklist row keeps the page's switch as its accessory, which a cell owns; that row
    // has a cell of its own so no other row ever takes (and deletes) the switch.
    static inline const QString kSwitchReuseIdentifier = QStringLiteral("ContactorsSwitchCell");
    static inline const QString kHomePageRow = QStringLiteral("Ta的主页");
    static inline const QString kRemarkRow = QStringLiteral("设置备注");
    static inline const QString kCallRow = QStringLiteral("打电话");
    static inline const QString kBlackRow = QStringLiteral("加入黑名单");
    static inline const QString kBlackMessage
        = QStringLiteral("将对方加入黑名单后，你们将无法相互发送消息");
    static inline const QString kBlackAdded = QStringLiteral("加入黑名单成功");
    static inline const QString kBlackRemoved = QStringLiteral("移除黑名单成功");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static inline const QString kNoNetwork = QStringLiteral("现在连不上网络，请稍后重试");
    static inline const QString kTeacherHomeTitle = QStringLiteral("老师详情");
    static inline const QString kStudentHomeTitle = QStringLiteral("学生主页");
    static inline const QString kStudentHomeFormat = QStringLiteral("%@/x/%@");
    static constexpr double kHeaderHeight = 15;
    static constexpr double kFooterHeight = 5;

    explicit ContactsSettingsViewController(
        const std::shared_ptr<ZQChatInfo> &chatInfo, QObject *parent = nullptr);
    ~ContactsSettingsViewController() override;

    // The row titles, one section each, for a contact type and the card's order flag.
    static QStringList rowTitles(qint64 contactType, bool hasOrder);

    const std::shared_ptr<ZQChatInfo> &chatInfo() const { return _chatInfo; }
    ContactItem *item() const { return _item; }
    ui::TableView *tableView() const { return _tableView; }
    ui::Switch *switchBtn() const { return _switchBtn; }
    QStringList titles() const;

    void setUpData();
    // Takes the facade's current copy of the peer user, so the remark label, the title and
    // the switch show what is stored.
    void reloadPeerUser();
    void switchAction();

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppearFirstHandle() override;

private:
    void updateTitle();
    void openHomePage();
    void openRemarks();
    void changeBlack(bool black);
    void blackAnswered(bool black, const std::shared_ptr<BaseResponse> &reply);

    std::shared_ptr<ZQChatInfo> _chatInfo;
    ContactItem *_item = nullptr;
    QList<QStringList> _dataArray;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Switch> _switchBtn;
};
