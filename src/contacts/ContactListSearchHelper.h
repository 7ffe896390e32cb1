// The search results of every indexed contact list (ContactListSearchHelper, the one screens
// install, over its base ContactListHelper), and what those lists share: the order of their
// index titles, the name search, and the IM facade they read.
#pragma once

#include "framework/SearchBaseHeper.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "ui/TableViewCell.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ContactListTableViewCell;
class Group;
class SearchBaseViewController;
class User;
class ZQIMManager;
class ZQContactInfoProtocol;
namespace ui {
class ImageView;
}  // namespace ui

class ContactListHelper : public SearchBaseHeper {
    Q_OBJECT
public:
    static inline const QString kSearchIconTitle = QStringLiteral("ic_search.png");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_sm_user_default");

    explicit ContactListHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);

    ui::TableViewHeaderFooterView *searchHeaderView() const { return _searchHeaderView; }
    void setSearchHeaderView(ui::TableViewHeaderFooterView *view) { _searchHeaderView = view; }

    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;

    // The facade the contact screens read (the app's own unless a test gives one).
    static ZQIMManager *imManager();
    static void setIMManager(ZQIMManager *manager);
    // Titles with a picture name first, "#" last, the rest by the app locale's collation.
    static QStringList sortedTitles(QStringList titles);
    // Every element of the lists, in order, whose lower-cased contact name contains the
    // lower-cased text; nothing for an empty text.
    static QList<sys::Value> searchContacts(
        const QList<const QList<sys::Value> *> &lists, const QString &text);
    // The contact behind a list element (null for anything else).
    static std::shared_ptr<ZQContactInfoProtocol> contactOf(const sys::Value &element);
    // The avatar of a contact with the row's placeholder, at the view's size.
    static void showAvatar(ui::ImageView *view, const ZQContactInfoProtocol &contact,
        const QString &placeholder = kAvatarPlaceholder);
    // A user's row: the avatar (greyed once it arrives while the user is offline) and the
    // name, black online and grey offline.
    static void showUserRow(ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact);

    // The facade's users or groups as contact elements; none for a missing list.
    static QList<sys::Value> userContacts(
        const std::optional<std::vector<std::shared_ptr<User>>> &users);
    static QList<sys::Value> groupContacts(
        const std::optional<std::vector<std::shared_ptr<Group>>> &groups);
    // The list filed under its upper-cased initials ("#" for the rest) and the sorted keys.
    static sys::DictionaryPtr headDic(const QList<sys::Value> &list);
    // The elements filed under a title of headDic.
    static QList<sys::Value> entriesUnder(const sys::DictionaryPtr &headDic, const QString &title);
    // The indexed table of a contact screen: filling its view, the search header on top, no
    // section header height, clear, with the screen serving it.
    static ui::TableView *makeIndexTable(SearchBaseViewController *screen,
        ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate);

    // Runs `read` on the shared background queue and hands its result to `apply` on the main
    // thread while `context` lives.
    template <class Result>
    static void readInBackground(
        QObject *context, std::function<Result()> read, std::function<void(const Result &)> apply)
    {
        const QPointer<QObject> guard = sys::guardContext(context);
        sys::ConcurrentQueue::global().async(
            [guard, read = std::move(read), apply = std::move(apply)] {
                auto result = std::make_shared<Result>(read());
                sys::dispatchMain(guard, [result, apply] { apply(*result); });
            });
    }

private:
    QPointer<ui::TableViewHeaderFooterView> _searchHeaderView;
};

class ContactListSearchHelper final : public ContactListHelper {
    Q_OBJECT
public:
    using ContactListHelper::ContactListHelper;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
};
