/*
 * Shows the blacklisted users in a table and opens a chat with the one tapped. viewDidLoad builds
 * the table; viewWillAppear asks the IM manager for the list, and the answer replaces _listArray,
 * reloads the table and puts up a notice if there is nobody. The table calls take the row count,
 * the separators, the cells and the chat's user from _listArray, so the list and the table have to
 * change together. The cell chooses which name to show and turns the role number into text.
 */
#include "contacts/ContactsBlackListViewController.h"

#include "contacts/ContactListSearchHelper.h"

#include "framework/NoRecordView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewAliyun.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ContactsBlackListTableViewCell::ContactsBlackListTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    ui::View *content = contentView();
    _avatar = new ui::ImageView(ui::Image(), content);
    _avatar->setFrame(ui::Rect(15, 9, kAvatarSize, kAvatarSize));
    // Half the side, 45 / 2 = 22.5, makes the square a circle, and clipping keeps the picture
    // inside it.
    _avatar->setCornerRadius(kAvatarSize / 2);
    _avatar->setClipsToBounds(true);
    _avatar->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _name = new ui::Label(ui::Rect(), content);
    _name->setFont(ui::Font::system(14));
    _role = new ui::Label(ui::Rect(), content);
    _role->setFont(ui::Font::system(12));
    _role->setTextColor(UIColorQMConstant::zq_gray_400());
    _line = new ui::View(ui::Rect(), content);
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_300());
}

void ContactsBlackListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double screen = ui::Screen::bounds().width();
    _avatar->setFrame(ui::Rect(15, 9, kAvatarSize, kAvatarSize));
    // Name and role start at 75, which is 15 past the avatar's right edge (15 + 45 = 60). The line
    // covers 63.5 to 64, the bottom of a row 64 high.
    _name->setFrame(ui::Rect(75, 14, bounds().width() - 130, 15));
    _role->setFrame(ui::Rect(75, 34, screen - 110, 15));
    _line->setFrame(ui::Rect(75, 63.5, screen - 75, 0.5));
}

QString ContactsBlackListTableViewCell::roleText(qint64 userRole)
{
    // A number outside these three gives an empty string, so the cell's second line stays blank.
    switch (userRole) {
    case 0:
        return QStringLiteral("老师");
    case 2:
        return QStringLiteral("学生");
    case 6:
        return QStringLiteral("机构");
    default:
        return QString();
    }
}

void ContactsBlackListTableViewCell::setData(const std::shared_ptr<User> &user)
{
    if (!user)
        return;
    _data = user;
    UIImageViewAliyun::setAliyunImageWithURL(_avatar, user->avatar,
        ui::Image::named(QStringLiteral("ic_sm_user_default.png")), ui::Size(60, 60));
    // The remark name wins: with the name "A" and the remark "B" the cell shows "B", and with an
    // empty remark it shows "A".
    _name->setText(user->remarkName.isEmpty() ? user->name : user->remarkName);
    _role->setText(roleText(user->userRole));
}

ContactsBlackListViewController::ContactsBlackListViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ContactsBlackListViewController::~ContactsBlackListViewController()
{
    // Detaches the table, which holds this object as data source and delegate, unless the table
    // has gone already.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ContactsBlackListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setBackgroundView(nullptr);
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->registerClass<ContactsBlackListTableViewCell>(kReuseIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
}

void ContactsBlackListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Takes away the notice left by an earlier empty answer; otherwise it would stay over a list
    // that now has users.
    NoRecordView::hideRecordViewForView(view());
    ContactListHelper::imManager()->getBlackList(
        [this](const std::optional<ZQIMManager::Users> &users) {
            // A signed-out facade gives no list at all, which shows as empty.
            _listArray = users ? *users : ZQIMManager::Users();
            // Comes after the list is replaced, so the row count and the cells are taken from the
            // new users.
            _tableView->reloadData();
            if (_listArray.empty())
                NoRecordView::showRecordViewAddedTo(view(), view()->bounds(), kEmptyMessage);
        },
        this);
}

int ContactsBlackListViewController::numberOfRowsInSection(ui::TableView *table, int)
{
    // Set whenever the table asks for its row count, so the separators follow the list: none while
    // it is empty, single lines once it has a user.
    table->setSeparatorStyle(_listArray.empty() ? ui::TableView::SeparatorStyle::None
                                                : ui::TableView::SeparatorStyle::SingleLine);
    return int(_listArray.size());
}

ui::TableViewCell *ContactsBlackListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<ContactsBlackListTableViewCell *>(
        table->dequeueReusableCell(kReuseIdentifier, indexPath));
    // at() throws past the end, so a row the list no longer has leaves the cell as it was
    // dequeued.
    if (indexPath.row < int(_listArray.size()))
        cell->setData(_listArray.at(indexPath.row));
    return cell;
}

double ContactsBlackListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void ContactsBlackListViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    // Done before the range check, so the grey highlight goes away even when the row is no longer
    // in the list.
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= int(_listArray.size()))
        return;
    const std::shared_ptr<User> &user = _listArray.at(indexPath.row);
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        user->userId, user->userRole, navigationController());
}
