// A row of the card choice: the bank logo, the card's name and number, and the check mark of
// the chosen card; or, without a card, the row that adds one.
#pragma once

#include "ui/TableViewCell.h"
#include "ui/layout/LayoutConstraint.h"

#include <memory>
#include <vector>

class ZQPEnableImageView;
class ZQPEnableLabel;
class ZQPPayCardModel;

class ZQPSelectCardCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kAddCardTitle = QStringLiteral("添加银行卡");

    explicit ZQPSelectCardCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    ZQPEnableImageView *iconImgView() const { return _iconImgView; }
    ZQPEnableLabel *titleLbl() const { return _titleLbl; }
    ZQPEnableImageView *selectImgView() const { return _selectImgView; }
    bool zqpUnabled() const { return _zqpUnabled; }
    void setZqpUnabled(bool unabled);
    void setModel(const std::shared_ptr<ZQPPayCardModel> &card, qint64 currCardId);
    // Sizes the check mark to its current image.
    void updateConstraints();

private:
    ZQPEnableImageView *_iconImgView = nullptr;
    ZQPEnableLabel *_titleLbl = nullptr;
    ZQPEnableImageView *_selectImgView = nullptr;
    bool _zqpUnabled = false;
    std::vector<ui::layout::ConstraintPtr> _constraintsList;
};
