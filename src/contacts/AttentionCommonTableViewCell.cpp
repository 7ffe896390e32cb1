/*
 * Builds a contact row in code and fills it at layout time, not when its data is set. setUser and
 * setModel each keep their own pointer, overwrite the shared variant _data and ask for a layout.
 * layoutSubviews reads the variant alone, so the setter called last decides what the row shows. A
 * tap hands that same variant to the block, whose receiver has to tell the alternatives apart.
 */
#include "contacts/AttentionCommonTableViewCell.h"

#include "contacts/ContactsBlackListViewController.h"

#include "framework/UIImageViewAliyun.h"
#include "im/core/User.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

AttentionCommonTableViewCell::AttentionCommonTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    creatUI();
}

AttentionCommonTableViewCell::~AttentionCommonTableViewCell() = default;

// Shares the blacklist cell's wording, so a change of role texts there shows here too.
QString AttentionCommonTableViewCell::getRoleStr(qint64 role)
{
    return ContactsBlackListTableViewCell::roleText(role);
}

void AttentionCommonTableViewCell::creatUI()
{
    const double screenWidth = ui::Screen::size().width();
    // The avatar comes first because the labels are placed from its frame: its right edge is 15 +
    // 45 = 60, so both start at x = 75.
    _headImageView = new ui::ImageView(ui::Image(), contentView());
    _headImageView->setFrame(ui::Rect(15, 9, 45, 45));
    // Half of 45; together with the clipping it makes the picture a circle.
    _headImageView->setCornerRadius(22.5);
    _headImageView->setClipsToBounds(true);
    _headImageView->setBackgroundColor(ui::Color::hex(QStringLiteral("#ebeced")));
    const ui::Rect head = _headImageView->frame();
    _name = new ui::Label(
        ui::Rect(head.right() + 15, head.y() + 5, frame().width() - 130, 15), contentView());
    _name->setFont(ui::Font::system(14));
    _detail = new ui::Label(
        ui::Rect(head.right() + 15, _name->frame().bottom() + 5, screenWidth - 110, 15),
        contentView());
    _detail->setFont(ui::Font::system(12));
    _detail->setTextColor(ui::Color::hex(QStringLiteral("#9d9e9e")));
    _attentionButton = new ui::Button(ui::Button::Type::Custom, contentView());
    // On a screen 375 wide the button spans x = 315 to 356.
    _attentionButton->setFrame(ui::Rect(screenWidth - 60, 17.5, 41, 29));
    _attentionButton->addTarget(
        this, [this](ui::Control *) { buttonClick(); }, ui::Control::kTouchUpInside);
}

// A null user still replaces the shown data; layoutSubviews then matches neither branch and leaves
// the labels as they are.
void AttentionCommonTableViewCell::setUser(const std::shared_ptr<User> &user)
{
    _user = user;
    _data = user;
    setNeedsLayout();
}

void AttentionCommonTableViewCell::setModel(const std::shared_ptr<MyAttentionAndFansModel> &model)
{
    _model = model;
    _data = model;
    setNeedsLayout();
}

void AttentionCommonTableViewCell::buttonClick()
{
    // Calling an empty std::function would throw. Before either setter has run, the block gets the
    // empty alternative.
    if (_attentionBtnBlock)
        _attentionBtnBlock(_data);
}

void AttentionCommonTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The name is as wide as the cell leaves it, which is known only now.
    ui::Rect nameFrame = _name->frame();
    nameFrame.setWidth(frame().width() - 130);
    _name->setFrame(nameFrame);
    // get_if gives null when the variant holds another alternative; the second test rejects a held
    // but null pointer.
    if (const auto *user = std::get_if<std::shared_ptr<User>>(&_data); user && *user) {
        UIImageViewAliyun::setAliyunImageWithURL(_headImageView,
            (*user)->avatar.isEmpty() ? QString() : (*user)->avatar,
            ui::Image::named(kUserPlaceholder));
        // A remark name, when there is one, takes the place of the user's own name.
        _name->setText((*user)->remarkName.isEmpty() ? (*user)->name : (*user)->remarkName);
        _detail->setText(getRoleStr((*user)->userRole));
    } else if (const auto *model = std::get_if<std::shared_ptr<MyAttentionAndFansModel>>(&_data);
               model && *model) {
        UIImageViewAliyun::setAliyunImageWithURL(_headImageView, (*model)->avatar, ui::Image());
        _name->setText((*model)->user_name);
        _detail->setText(getRoleStr((*model)->user_role));
        setAttentionBtnImage((*model)->focus_type);
    }
}
