// A row of a list of followed users or followers: avatar, name, role and a follow button whose
// tap goes to a block with the shown user or record. No list of the app uses it yet.
#pragma once

#include "ui/TableViewCell.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>

class User;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// One follow record as a follow list gives it.
struct MyAttentionAndFansModel {
    QString avatar;
    QString user_name;
    qint64 user_role = 0;
    qint64 focus_type = 0;
};

class AttentionCommonTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kUserPlaceholder = QStringLiteral("ic_sm_user_default.png");
    // Whichever of the two was set last; empty before.
    using Data = std::variant<std::monostate, std::shared_ptr<User>,
        std::shared_ptr<MyAttentionAndFansModel>>;
    using AttentionBtnBlock = std::function<void(const Data &data)>;

    explicit AttentionCommonTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = {});
    ~AttentionCommonTableViewCell() override;

    // "老师", "学生", "机构", or nothing for any other role.
    [[nodiscard]] static QString getRoleStr(qint64 role);

    void setUser(const std::shared_ptr<User> &user);
    void setModel(const std::shared_ptr<MyAttentionAndFansModel> &model);
    [[nodiscard]] const std::shared_ptr<User> &user() const { return _user; }
    [[nodiscard]] const std::shared_ptr<MyAttentionAndFansModel> &model() const { return _model; }
    [[nodiscard]] const Data &data() const { return _data; }
    void setAttentionBtnBlock(AttentionBtnBlock block) { _attentionBtnBlock = std::move(block); }
    // The button shows nothing of its own for any follow type.
    void setAttentionBtnImage(qint64 focusType) { Q_UNUSED(focusType); }
    void buttonClick();

    [[nodiscard]] ui::ImageView *headImageView() const { return _headImageView; }
    [[nodiscard]] ui::Label *name() const { return _name; }
    [[nodiscard]] ui::Label *detail() const { return _detail; }
    [[nodiscard]] ui::Button *attentionButton() const { return _attentionButton; }

protected:
    void layoutSubviews() override;

private:
    void creatUI();

    ui::ImageView *_headImageView = nullptr;
    ui::Label *_name = nullptr;
    ui::Label *_detail = nullptr;
    ui::Button *_attentionButton = nullptr;
    std::shared_ptr<User> _user;
    std::shared_ptr<MyAttentionAndFansModel> _model;
    Data _data;
    AttentionBtnBlock _attentionBtnBlock;
};
