// The message settings: whether students may message teachers directly, whether order notices
// go to the institution's teachers, the blacklist, sound and vibration for new chat messages,
// and the way into the automatic and quick replies with a summary of the automatic reply.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>

namespace ui {
// A forward declaration is enough here, since the actions take switches by pointer only.
class Switch;
}

class ZQupdateMessageSetViewController final : public BaseViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("设置");
    static inline const QString kAutoReplyHeader = QStringLiteral("自动回复设置");
    static inline const QString kAutoReplyTitle = QStringLiteral("自动回复");
    static inline const QString kFastReplyTitle = QStringLiteral("快捷回复");
    // Serves both as the fallback before any answer and as the summary stored when automatic
    // replies are off.
    static inline const QString kAutoReplyOff = QStringLiteral("当前自动回复状态已关闭，点击开启");
    static inline const QString kSoundOnNotice
        = QStringLiteral("收到聊天消息时，系统将通过声音和振动提醒");
    // The sound footer is measured with this text even while kSoundOnNotice shows, so that other
    // text has to fit into the same height.
    static inline const QString kSoundOffNotice = QStringLiteral("收到聊天消息时，系统将不再提示");
    // The only key in _autoReplyinfo: requstServer writes it and autoReplySummary reads it.
    static inline const QString kContentKey = QStringLiteral("content");
    static inline const QString kBaseCellIdentifier = QStringLiteral("base");
    // One more than the switch cell's band of 44, which leaves a strip of 1 under the band.
    static constexpr double kRowHeight = 45;
    static constexpr double kAutoReplyRowHeight = 60;

    // The three screen names are handed to ViewControllerManager::makeScreen as strings, so
    // renaming a screen class isn't caught by the compiler here.
    static inline const QString kBlackListScreen
        = QStringLiteral("ContactsBlackListViewController");
    static inline const QString kAutoReplyScreen = QStringLiteral("ZQAutoReplyViewController");
    static inline const QString kFastReplyScreen = QStringLiteral("ZQFastReplyViewController");

    // The values are the table's section numbers, the switch cells' tags and the indexes into
    // _titleArray and _noticeArray. Reordering them means reordering both lists too.
    enum Section { PermitSection = 0, OrderSection, BlackListSection, SoundSection, ReplySection };

    explicit ZQupdateMessageSetViewController(QObject *parent = nullptr);
    ~ZQupdateMessageSetViewController() override;

    // Creates the table at the first call, so it needs the controller's view.
    ui::TableView *tableView();
    const QStringList &titleArray() const { return _titleArray; }
    const QStringList &noticeArray() const { return _noticeArray; }
    bool isPermit() const { return _isPermit; }
    bool isSend() const { return _isSend; }
    bool isplaySound() const { return _isplaySound; }
    sys::DictionaryPtr autoReplyinfo() const { return _autoReplyinfo; }
    // The automatic-reply row's text.
    QString autoReplySummary() const;

    // Its answer reloads _tableView directly, so tableView() must have run before.
    void requstServer();
    void receiveMsgSwitchAction(ui::Switch *sender);
    void postSwitchState(bool permit);
    void receiveOrderSwitchAction(ui::Switch *sender);
    void postOrderSwitchState(bool send);
    void isPlaySoundSwitchAction(ui::Switch *sender);
    // The height of a header or footer text in its font at its width; 0 for a blank text.
    double heightForSection(const QString &text);

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The text on show; heightForFooterInSection measures a fixed one for the sound section
    // instead.
    QString footerText(int section) const;
    ui::View *sectionTextView(const QString &text, double height);
    void showError(const sys::Error &error);
    void pushScreen(const QString &className);

    // Becomes null if the table is destroyed, and tableView() would then build a new one.
    QPointer<ui::TableView> _tableView;
    QStringList _titleArray;
    QStringList _noticeArray;
    // Off until the server's answer arrives, so both permission switches start as off. Later each
    // holds the last value read or accepted.
    bool _isPermit = false;
    bool _isSend = false;
    // A copy of the stored user default, loaded in viewDidLoad and written back at each flip of
    // the sound switch.
    bool _isplaySound = false;
    // Starts empty rather than null and is replaced as a whole by each successful read. A failed
    // read leaves it alone.
    sys::DictionaryPtr _autoReplyinfo = sys::Dictionary::create();
};
