// The coupon recipient picker: the group-chat row, then the account's students by initial with
// a letter index and a search; any number of students within the coupons still left, and after
// the confirmation sheet the coupon's link goes to each of them as a chat message.
#pragma once

#include "framework/SendCouponView.h"
#include "kit/SearchBaseViewController.h"

#include "sys/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ContactsCell;
class SelContactListSearchHelper;

class SelContactViewController final : public SearchBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("请选择联系人");
    static inline const QString kGroupPickerTitle = QStringLiteral("请选择群");
    static inline const QString kGroupRowName = QStringLiteral("群聊");
    static inline const QString kGroupRowImage = QStringLiteral("ic_group");
    static inline const QString kHeaderIdentifier = QStringLiteral("headerName");
    static inline const QString kStudentsFormat = QStringLiteral("我的学生（%lu）");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static constexpr double kRowHeight = 54;
    static constexpr double kHeaderHeight = 30;

    explicit SelContactViewController(QObject *parent = nullptr);
    ~SelContactViewController() override;

    // What the opener hands over, by the names of ScreenArguments::options.
    void takeOptions(const sys::DictionaryPtr &options);

    sys::DictionaryPtr dicCouponInfo() const { return _dicCouponInfo; }
    void setDicCouponInfo(const sys::DictionaryPtr &info) { _dicCouponInfo = info; }
    qint64 totalCount() const { return _totalCount; }
    void setTotalCount(qint64 count) { _totalCount = count; }
    qint64 recvCount() const { return _recvCount; }
    void setRecvCount(qint64 count) { _recvCount = count; }
    qint64 money() const { return _money; }
    void setMoney(qint64 money) { _money = money; }
    QString couponUrl() const { return _couponUrl; }
    void setCouponUrl(const QString &url) { _couponUrl = url; }

    const QList<sys::Value> &studentList() const { return _studentList; }
    const QList<sys::Value> &groupList() const { return _groupList; }
    const QStringList &titles() const { return _titles; }
    ui::TableView *indexTableView() const { return _indexTableView; }
    ui::Label *nameLabel();
    SelContactListSearchHelper *searchHelper() const { return _helper; }
    // The chosen students' ids, in the order they were chosen.
    QList<qint64> selectedIds() const;
    bool isSelected(qint64 contactId) const;
    SendCouponView *sendView() const { return _sendView; }

    // Chooses or un-chooses a student; false when the limit stopped it (with the hint).
    bool toggleStudent(const sys::Value &student);
    // The row of a student in the main table; section -1 when it is not there.
    ui::IndexPath indexPathOfStudent(qint64 contactId) const;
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
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    struct Chosen {
        qint64 id = 0;
        sys::Value contact;
    };
    void openSearchResult(const sys::Value &item);
    void openGroupPicker();
    QList<sys::Value> studentsUnder(int section) const;

    sys::DictionaryPtr _dicCouponInfo;
    QList<Chosen> _dicSelectedContacts;
    qint64 _totalCount = 0;
    qint64 _recvCount = 0;
    qint64 _money = 0;
    QString _couponUrl = QStringLiteral("");
    QList<sys::Value> _studentList;
    QList<sys::Value> _groupList;
    sys::DictionaryPtr _headDic;
    QStringList _titles;
    QPointer<ui::Label> _nameLabel;
    QString _nameText;
    QPointer<ui::TableView> _indexTableView;
    SelContactListSearchHelper *_helper = nullptr;
    QPointer<SendCouponView> _sendView;
};
