// The group picker of the coupon flow: the account's IM groups by initial; one may be chosen,
// and after the confirmation sheet the coupon's link goes into its chat.
#pragma once

#include "framework/SendCouponView.h"
#include "kit/SearchBaseViewController.h"

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>

class SelContactListSearchHelper;

// The controller is its own table's data source and delegate, so its destructor has to detach from
// the table.
class SelGroupViewController final : public SearchBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("群组");
    static inline const QString kEmptyText = QStringLiteral("暂无群组");
    static inline const QString kNoChoiceHint = QStringLiteral("请选择群组");
    static inline const QString kGroupPlaceholder = QStringLiteral("ic_group_default");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    // One height for every row, whatever the group.
    static constexpr double kRowHeight = 54;

    explicit SelGroupViewController(QObject *parent = nullptr);
    ~SelGroupViewController() override;

    sys::DictionaryPtr dicCouponInfo() const { return _dicCouponInfo; }
    // The coupon info, the money and the link are read when the confirm button is pressed, so they
    // have to be set by then, not before the view loads.
    void setDicCouponInfo(const sys::DictionaryPtr &info) { _dicCouponInfo = info; }
    qint64 money() const { return _money; }
    void setMoney(qint64 money) { _money = money; }
    QString couponUrl() const { return _couponUrl; }
    void setCouponUrl(const QString &url) { _couponUrl = url; }

    // Empty until the view has loaded; it is not refreshed afterwards.
    const QList<sys::Value> &groupList() const { return _groupList; }
    const QStringList &titles() const { return _titles; }
    // The chosen group; nothing when none is.
    sys::Value selectGroup() const { return _selectGroup; }
    // Null before the view loads, as is the search helper.
    ui::TableView *indexTableView() const { return _indexTableView; }
    SelContactListSearchHelper *searchHelper() const { return _helper; }
    // Null until the first confirmation with a group chosen, and again once the sheet is
    // destroyed.
    SendCouponView *sendView() const { return _sendView; }

    void onSendCouponAction();
    QList<sys::Value> searchListWithStr(const QString &text) override;

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(ui::TableView *table) override;
    int sectionForSectionIndexTitle(ui::TableView *table, const QString &title, int index) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void openSearchResult(const sys::Value &item);
    // The contact id inside the value, or -1 when it holds no contact.
    qint64 groupIdOf(const sys::Value &group) const;

    sys::DictionaryPtr _dicCouponInfo;
    // Goes with the coupon info into the face value shown on the send sheet.
    qint64 _money = 0;
    QString _couponUrl = QStringLiteral("");
    QList<sys::Value> _groupList;
    // Title to the groups under it. Its keys, sorted, are _titles, so the two must be rebuilt
    // together or sections would point at the wrong groups.
    sys::DictionaryPtr _groupHeadDic;
    QStringList _titles;
    // Holds the whole group value rather than its id, because the send sheet needs the contact's
    // name as well.
    sys::Value _selectGroup;
    // Weak, so the destructor can tell whether the table still exists.
    QPointer<ui::TableView> _indexTableView;
    SelContactListSearchHelper *_helper = nullptr;
    QPointer<SendCouponView> _sendView;
};
