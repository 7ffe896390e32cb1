// The checkout's pay-method row (icon, name, the "recommended" mark) and its balance variant,
// which is grey and takes no touches while the balance cannot be used.
#pragma once

#include "ui/TableViewCell.h"

#include <memory>

class ZQPPayMethodBalanceModel;
class ZQPPayMethodBankModel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQPOrderPayMethodCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseId = QStringLiteral("payMethod");
    static constexpr double kRowHeight = 40;

    explicit ZQPOrderPayMethodCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseId);
    ~ZQPOrderPayMethodCell() override;

    void setModel(const std::shared_ptr<ZQPPayMethodBankModel> &model);

    ui::ImageView *iconImgView() const { return _iconImgView; }
    ui::Label *titleLbl() const { return _titleLbl; }
    ui::ImageView *recommendImgView() const { return _recommendImgView; }

private:
    ui::ImageView *_iconImgView = nullptr;
    ui::Label *_titleLbl = nullptr;
    ui::ImageView *_recommendImgView = nullptr;
};

class ZQPOrderPayBalanceCell final : public ZQPOrderPayMethodCell {
    Q_OBJECT
public:
    static inline const QString kReuseId = QStringLiteral("Balance");

    explicit ZQPOrderPayBalanceCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseId);
    ~ZQPOrderPayBalanceCell() override;

    void setModel(const std::shared_ptr<ZQPPayMethodBalanceModel> &model);
};
