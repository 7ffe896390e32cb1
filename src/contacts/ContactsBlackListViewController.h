// "我的黑名单": the IM users the account has blacklisted, with avatar, name and role, read
// afresh before every appearance; a tap opens the chat with the user.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

#include <memory>
#include <vector>

class User;

// One blacklisted user.
class ContactsBlackListTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    // Also sets the corner radius, and the texts' left edge at 75 counts on it: 15 + 45 + 15.
    static constexpr double kAvatarSize = 45;

    explicit ContactsBlackListTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    // Null until setData has been given a user, and from then on the last user given.
    const std::shared_ptr<User> &data() const { return _data; }
    // Nothing for no user: the cell stays as it was.
    void setData(const std::shared_ptr<User> &user);
    // The role's text: "老师", "学生", "机构", or none.
    static QString roleText(qint64 userRole);

    ui::ImageView *avatarView() const { return _avatar; }
    ui::Label *nameLabel() const { return _name; }
    ui::Label *roleLabel() const { return _role; }

    void layoutSubviews() override;

private:
    std::shared_ptr<User> _data;
    // The views are created inside the content view; these pointers only watch them and turn null
    // once they are destroyed.
    QPointer<ui::ImageView> _avatar;
    QPointer<ui::Label> _name;
    QPointer<ui::Label> _role;
    QPointer<ui::View> _line;
};

class ContactsBlackListViewController final : public BaseViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("我的黑名单");
    static inline const QString kEmptyMessage = QStringLiteral("黑名单是空的~");
    static inline const QString kReuseIdentifier = QStringLiteral("listCell");
    // Tied to the cell's layout, whose line ends at 63.5 + 0.5 = 64; change both together.
    static constexpr double kRowHeight = 64;

    explicit ContactsBlackListViewController(QObject *parent = nullptr);
    ~ContactsBlackListViewController() override;

    // Empty before the first answer and replaced as a whole by each one, so references to its
    // elements and iterators do not survive a refresh.
    const std::vector<std::shared_ptr<User>> &listArray() const { return _listArray; }
    ui::TableView *tableView() const { return _tableView; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    // The request is made here and not in viewDidLoad, so coming back from a chat opened on this
    // screen asks for the list again.
    void viewWillAppear(bool animated) override;

private:
    std::vector<std::shared_ptr<User>> _listArray;
    QPointer<ui::TableView> _tableView;
};
