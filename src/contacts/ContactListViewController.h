// The IM address book ("联系人"): entries to the teacher and group lists, the system secretary
// and the customer service, then the account's students under their initials with a letter
// index, and a search over students, teachers and groups. A tap opens the chat.
#pragma once

#include "im/service/IMServiceDelegates.h"
#include "kit/SearchBaseViewController.h"

#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QPointer>

// The class only stores and returns a pointer to the helper, so this declaration is enough; code
// that calls the helper has to include its header.
class ContactListSearchHelper;

// The view controller base stands first because Qt's moc needs the QObject branch ahead of the
// other bases; a further interface belongs after it.
class ContactListViewController final : public SearchBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public IMContactsChangedDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("联系人");
    static inline const QString kHeaderIdentifier = QStringLiteral("headerName");
    static inline const QString kFooterIdentifier = QStringLiteral("footerAndHeader");
    static constexpr double kRowHeight = 54;
    static constexpr double kFirstFooterHeight = 22;
    static constexpr double kLetterHeaderHeight = 30;
    // How long the pull-down spinner turns after asking for a contact sync.
    static constexpr double kRefreshSpinSeconds = 2.0;

    explicit ContactListViewController(QObject *parent = nullptr);
    ~ContactListViewController() override;

    ui::TableView *indexTableView() const { return _indexTableView; }
    // The three lists come back as references to the members, so a caller sees later changes and
    // must not keep a reference longer than the controller lives. Copy the QList to hold a
    // snapshot; the copy shares its data until one side is written.
    const QList<sys::Value> &studentList() const { return _studentList; }
    const QList<sys::Value> &teacherList() const { return _teacherList; }
    const QList<sys::Value> &groupList() const { return _groupList; }
    // Copies the pointer, not the dictionary: a change made through it also shows in what the
    // controller holds.
    sys::DictionaryPtr headDic() const { return _headDic; }
    const QStringList &titles() const { return _titles; }
    ContactListSearchHelper *contactSearchHelper() const { return _helper; }
    ui::RefreshHeader *refreshHeader() const { return _refreshHeader; }

    void reloadContacts();
    void updateTitles();
    QList<sys::Value> searchListWithStr(const QString &text) override;
    void didMyContactsChanged() override;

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
    void viewDidAppearSecondHandle() override;

private:
    // Only named here, so a change to its fields does not touch this header or the files that
    // include it.
    struct Lists;
    void openSearchResult(const sys::Value &item);

    // A QPointer turns null when its object is destroyed, so indexTableView() and refreshHeader()
    // can return null.
    QPointer<ui::TableView> _indexTableView;
    QPointer<ui::RefreshHeader> _refreshHeader;
    // A bare pointer, null until it is assigned; unlike the QPointers above, it does not clear
    // itself when the helper is destroyed.
    ContactListSearchHelper *_helper = nullptr;
    QList<sys::Value> _studentList;
    QList<sys::Value> _teacherList;
    QList<sys::Value> _groupList;
    sys::DictionaryPtr _headDic;
    QStringList _titles;
};
