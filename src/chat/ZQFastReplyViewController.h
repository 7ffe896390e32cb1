// "快捷回复设置": the user's quick replies on the IM service, listed, added, edited in place and
// deleted, each change sent at once; the number is capped by the membership level and the last
// reply cannot be deleted. The local list changes only after the server agreed.
#pragma once

#include "chat/ZQFastReplyTableViewCell.h"
#include "chat/ZQFastReplyView.h"
#include "chat/ZQReplySettingsViewController.h"
#include "chat/core/FastReplyModel.h"

#include <QPointer>

class ZQPerson;

class ZQFastReplyViewController final : public ZQReplySettingsViewController,
                                        public ZQFastReplyViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("快捷回复设置");
    static inline const QString kPlaceholder = QStringLiteral("请输入快捷回复内容");
    static inline const QString kEmptyText = QStringLiteral("您输入的快捷回复内容为空噢～");
    static inline const QString kMemberLimitText = QStringLiteral(
        "您最多只能设置10条快捷回复消息噢，您可以删除某条消息后再进行添加，或直接编辑某条消息。");
    static inline const QString kOrdinaryLimitText = QStringLiteral(
        "您最多只能设置2条快捷回复消息，您可以删除某条消息后再进行添加，或直接编辑。");
    static inline const QString kDeleteQuestion
        = QStringLiteral("确定删除该条快捷回复信息？删除之后，将不会展示在您的快捷回复列表中");
    static inline const QString kKeepOneText = QStringLiteral("请至少保留一条快捷回复内容");

    explicit ZQFastReplyViewController(QObject *parent = nullptr);
    ~ZQFastReplyViewController() override;

    // FastReplyModel objects in display order, shared with the list view.
    const sys::ArrayPtr &fastReplyArray() const { return _fastReplyArray; }
    FastReplyModelPtr modelAt(qsizetype index) const;
    sys::DictionaryPtr result() const { return _result; }
    qint64 vipLevel() const { return _vipLevel; }
    qint64 maxCount() const { return _maxCount; }
    ZQFastReplyView *fastReplyView() const { return _fastReplyView; }
    ZQFastReplyTableViewCell *currentCell() const { return _currentCell; }

    void addAction() override;
    void finishBtnAction(QObject *sender) override;
    void requstServer();
    void requestAddFastReply();
    void requestUpdateFastReply();
    void requestDeleteFastReply();
    void noticeAddReplayStr();
    void noticeDelete();
    void noticeOneStr();

    ui::TableViewCell *fastReplyViewWith(
        ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double fastReplyViewWithHeightForRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath) override;
    void fastReplyViewSwipeWithCell(ui::TableViewCell *cell, qint64 index) override;

protected:
    void viewDidLoad() override;

private:
    sys::ArrayPtr _fastReplyArray = sys::Array::create();
    sys::DictionaryPtr _result;
    QPointer<ZQPerson> _meData;
    qint64 _vipLevel = 1;
    qint64 _maxCount = 2;
    QPointer<ZQFastReplyView> _fastReplyView;
    QPointer<ZQFastReplyTableViewCell> _currentCell;
};
