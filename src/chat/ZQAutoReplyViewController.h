// "自动回复设置": the texts the IM service sends for the user while the user is offline, the
// one in use, and the switch of the feature, each change sent at once through the IM facade.
// The number of texts is capped by the membership level; the text in use and the last text
// cannot be deleted. The local list changes only after the server agreed.
#pragma once

#include "chat/ZQAutoReplyTableViewCell.h"
#include "chat/ZQFastReplyView.h"
#include "chat/ZQReplySettingsViewController.h"
#include "im/core/AutoResponseList.h"
#include "ui/Label.h"
#include "ui/Switch.h"

#include <QPointer>

#include <memory>

class ZQIMManagerAutoResponseInterface;
class ZQPerson;

class ZQAutoReplyViewController final : public ZQReplySettingsViewController,
                                        public ZQFastReplyViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("自动回复设置");
    static inline const QString kSwitchTitle = QStringLiteral("自动回复");
    static inline const QString kOffNotice
        = QStringLiteral("打开自动回复，系统将在您处于离线状态时自动回复您设置的内容");
    static inline const QString kOnNotice = QStringLiteral("设置默认回复内容");
    static inline const QString kPlaceholder = QStringLiteral("请输入自动回复内容");
    static inline const QString kEmptyText = QStringLiteral("您输入的自动回复内容为空噢～");
    static inline const QString kMemberLimitText = QStringLiteral(
        "您最多只能设置5条自动回复消息噢，您可以删除某条消息后再进行添加，或直接编辑某条消息。");
    static inline const QString kOrdinaryLimitText = QStringLiteral(
        "您最多只能设置2条自动回复消息噢，您可以删除某条消息后再进行添加，或直接编辑某条消息。");
    static inline const QString kInUseText
        = QStringLiteral("不可以删除处于选中状态的自动回复内容噢～");
    static inline const QString kDeleteQuestion
        = QStringLiteral("确定删除该条自动回复信息？删除之后，将不会展示在您的自动回复列表中");
    static inline const QString kKeepOneText = QStringLiteral("请至少保留一条自动回复内容");
    // Shown when no IM facade is installed to take the request.
    static inline const QString kNoServiceText = QStringLiteral("消息服务暂不可用，请稍后重试");

    explicit ZQAutoReplyViewController(QObject *parent = nullptr);
    ~ZQAutoReplyViewController() override;

    const std::shared_ptr<AutoResponseList> &result() const { return _result; }
    // AutoResponseItem objects in display order, shared with the list view.
    const sys::ArrayPtr &autoReplyArray() const { return _autoReplyArray; }
    std::shared_ptr<AutoResponseItem> itemAt(qsizetype index) const;
    qint64 currentSelectContentID() const { return _currentSelectContentID; }
    qint64 vipLevel() const { return _vipLevel; }
    qint64 maxCount() const { return _maxCount; }
    ui::Switch *receiveMsgSwitch() const { return _receiveMsgSwitch; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::View *headerView() const { return _headerView; }
    ZQFastReplyView *autoReplyView() const { return _autoReplyView; }
    ZQAutoReplyTableViewCell *currentCell() const { return _currentCell; }

    void requstServer();
    void updateSetting();
    void autoRepiyMsgSwitchAction(ui::Switch *sender);
    void addAction() override;
    void finishBtnAction(QObject *sender) override;
    void noticeAddReplayStr();

    ui::TableViewCell *fastReplyViewWith(
        ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double fastReplyViewWithHeightForRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath) override;
    void fastReplyViewWithDidSelectRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath) override;
    void fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The facade, or null after the error toast said there is none.
    ZQIMManagerAutoResponseInterface *facade();
    void requestSelect(qint64 contentId);
    void requestAdd(const QString &content);
    void requestEdit(const QString &content);
    void requestDelete();
    void noticeDelete();

    std::shared_ptr<AutoResponseList> _result;
    sys::ArrayPtr _autoReplyArray = sys::Array::create();
    qint64 _currentSelectContentID = 0;
    QPointer<ZQPerson> _meData;
    qint64 _vipLevel = 1;
    qint64 _maxCount = 2;
    QPointer<ui::Switch> _receiveMsgSwitch;
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::View> _headerView;
    QPointer<ZQFastReplyView> _autoReplyView;
    QPointer<ZQAutoReplyTableViewCell> _currentCell;
};
