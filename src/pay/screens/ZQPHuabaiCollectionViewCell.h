// One Huabai instalment plan in the plan grid: the amount per period times the periods, and the
// interest per period; marked in orange when it is the chosen plan.
#pragma once

#include "ui/CollectionView.h"

#include <QPointer>

class ZQPHuabaiDetailModel;
namespace ui {
class Label;
}

class ZQPHuabaiCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("collectionCell");

    explicit ZQPHuabaiCollectionViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *topLabel() const { return _topLabel; }
    ui::Label *downLabel() const { return _downLabel; }

    // Shows the plan in the plain look.
    void resetValueWithModel(const ZQPHuabaiDetailModel &model);
    void setTextOrangeColor();
    void setTextNormalColor();
    [[nodiscard]] bool isMarked() const { return _marked; }

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _topLabel;
    QPointer<ui::Label> _downLabel;
    bool _marked = false;
};
