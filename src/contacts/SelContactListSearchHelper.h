// The search results of the coupon recipient pickers (SelContactListSearchHelper, the one the
// pickers install, over its base SelContactListHelper), and what the two pickers share: the
// recipients text, the face value, the link check, the sending and the screen to return to.
#pragma once

#include "framework/SearchBaseHeper.h"

#include "sys/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SearchBaseViewController;
class SendCouponView;
class ZQContactInfoProtocol;
namespace ui {
class NavigationController;
class TableViewHeaderFooterView;
class ViewController;
}  // namespace ui

class SelContactListHelper : public SearchBaseHeper {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("ContactsCell");
    static inline const QString kLimitHint = QStringLiteral("已达到可发送数量的上限");
    static inline const QString kInvalidLinkHint = QStringLiteral("链接无效");
    static inline const QString kSentText = QStringLiteral("优惠券已发送");
    static inline const QString kNotSentText = QStringLiteral("发送失败，请稍后重试");
    static inline const QString kMoreFormat = QStringLiteral("等%d人");
    static inline const QString kNameSeparator = QStringLiteral("、");
    // The pickers' window hints show this far above the usual place.
    static constexpr double kHintOffset = -150;
    static constexpr int kShownNames = 4;

    explicit SelContactListHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);

    ui::TableViewHeaderFooterView *searchHeaderView() const { return _searchHeaderView; }
    void setSearchHeaderView(ui::TableViewHeaderFooterView *view) { _searchHeaderView = view; }

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    // How many more recipients a batch allows: never below 0, also when more coupons were
    // received than the batch holds.
    static qint64 remainingCount(qint64 totalCount, qint64 recvCount);
    // The first four names joined by "、", then "等%d人" with the count when there are several.
    static QString recipientsText(const QStringList &names);
    // `money` when set, else the coupon's "value".
    static qint64 faceValue(qint64 money, const sys::DictionaryPtr &couponInfo);
    // Only an https link on a host the web page's bridge trusts may go into chats.
    static bool isSendableUrl(const QString &url);
    // The first web page or coupon list from the bottom of the stack; null when neither.
    static ui::ViewController *popTarget(ui::NavigationController *nav);
    // The index table of ContactListHelper::makeIndexTable, as wide as the screen, with the
    // pickers' ContactsCell rows.
    static ui::TableView *makePickerTable(SearchBaseViewController *screen,
        ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate);
    // Sends the link as a card to every contact, says "优惠券已发送" on the window and returns to
    // popTarget (staying when there is none). A link that may not be sent sends nothing and
    // shows "链接无效"; when the IM layer takes none of the messages, its reason shows and the
    // picker stays. True when sent.
    static bool sendCoupon(ui::ViewController *picker, const QString &url,
        const QList<std::shared_ptr<ZQContactInfoProtocol>> &contacts);
    // Replaces the picker's confirmation sheet `previous` with a new one showing `parValue` and
    // `recipientsText`; its 发送 runs sendCoupon while the picker lives.
    static SendCouponView *showSendSheet(ui::ViewController *picker, SendCouponView *previous,
        qint64 parValue, const QString &recipientsText, const QString &url,
        const QList<std::shared_ptr<ZQContactInfoProtocol>> &contacts);

private:
    QPointer<ui::TableViewHeaderFooterView> _searchHeaderView;
};

class SelContactListSearchHelper final : public SelContactListHelper {
    Q_OBJECT
public:
    using SelContactListHelper::SelContactListHelper;

    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
};
