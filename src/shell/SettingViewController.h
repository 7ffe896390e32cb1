// The settings screen of the me tab: rows read from the bundle's row lists ("Setting" for
// accounts with permission 10, "SettingNoAuth" otherwise) with the students' chat permission
// switch, the cache size and its clearing, the version, the institution telephone, the
// blacklist and the sign-out.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class Switch;
}

class SettingViewController final : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("设置");
    static constexpr qint64 kSettingPermissionCode = 10;
    static inline const QString kListWithAuth = QStringLiteral("Setting");
    static inline const QString kListNoAuth = QStringLiteral("SettingNoAuth");

    // Keys of a row.
    static inline const QString kTypeKey = QStringLiteral("Type");
    static inline const QString kTitleKey = QStringLiteral("Title");
    static inline const QString kSubTitleKey = QStringLiteral("SubTitle");
    static inline const QString kCellHeightKey = QStringLiteral("CellHeight");
    static inline const QString kEventKey = QStringLiteral("Event");
    static constexpr qint64 kDefaultCellHeight = 45;
    static constexpr double kHeaderHeight = 10;
    static constexpr double kFooterHeight = 1;

    // Row kinds and events.
    static inline const QString kDoubleLineSwitch = QStringLiteral("DoubleLineSwitch");
    static inline const QString kDoubleLine = QStringLiteral("DoubleLine");
    static inline const QString kSingleLine = QStringLiteral("SingleLine");
    static inline const QString kSingleLineCenter = QStringLiteral("SingleLineCenter");
    static inline const QString kClearCacheEvent = QStringLiteral("clearCacheAction");
    static inline const QString kEditTelphoneEvent = QStringLiteral("EditTelphoneAction");
    static inline const QString kBlackListEvent = QStringLiteral("goToBackList");
    static inline const QString kLogoutEvent = QStringLiteral("logoutAction");
    static inline const QString kVersionTitle = QStringLiteral("当前版本");
    static inline const QString kClearCacheTitle = QStringLiteral("清除缓存");

    // Texts of the confirmations.
    static inline const QString kPermitAlertTitle = QStringLiteral("提示");
    static inline const QString kPermitAlertMessage
        = QStringLiteral("关闭后，学生向老师发送的消息将转给机构");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kLogoutAlertTitle = QStringLiteral("温馨提示");
    static inline const QString kLogoutAlertMessage = QStringLiteral("是否退出当前账户？");
    static inline const QString kLogoutTitle = QStringLiteral("退出");

    // The screens the rows open until their own work installs them.
    static inline const QString kEditTelphoneScreen = QStringLiteral("EditTelphoneViewController");
    static inline const QString kBlackListScreen
        = QStringLiteral("ContactsBlackListViewController");

    explicit SettingViewController(QObject *parent = nullptr);
    ~SettingViewController() override;

    // Lets the shell's screen openers (the me page, the institution management) make this
    // screen and the message settings by class name.
    static void registerScreenFactories();

    ui::TableView *tableView() const { return _tableView; }
    // The row list: chosen by permission 10 and read on the first call, then kept.
    sys::ArrayPtr infoPlist();
    // The row list's name for the signed-in main account.
    static QString infoPlistName();
    bool isPermit() const { return _isPermit; }

    void receiveMsgSwitchAction(ui::Switch *sender);
    void postSwitchState(bool permit);
    void clearCacheAction();
    void clearCache();
    QString cacheSize() const;
    void EditTelphoneAction();
    void goToBackList();
    void unLoginAction();

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    sys::DictionaryPtr rowAt(const ui::IndexPath &indexPath);
    void readPermitChat();
    void pushScreen(const QString &className);

    QPointer<ui::TableView> _tableView;
    sys::ArrayPtr _infoPlist;
    bool _isPermit = false;
};
