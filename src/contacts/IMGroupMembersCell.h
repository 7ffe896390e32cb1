// The member avatars strip: as many 50-point avatars as the screen width holds, spread evenly
// from one margin to the other; members beyond that are not shown.
#pragma once

#include "contacts/BaseModeCell.h"

#include <QList>
#include <QPointer>

namespace ui {
class ImageView;
}

class IMGroupMembersCell final : public BaseModeCell {
    Q_OBJECT
public:
    static constexpr double kAvatarSize = 50;
    static constexpr double kMargin = 15;

    explicit IMGroupMembersCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~IMGroupMembersCell() override;

    void setMyCellMode(const BaseCellModePtr &mode) override;

    // The number of avatar places for the main screen's width: the smallest count whose
    // avatars with 15-point gaps are wider than the width between the margins.
    [[nodiscard]] static qint64 calculationMemberCount();
    // The distance from one avatar's left edge to the next for that count.
    [[nodiscard]] static double avatarStep(qint64 count);

    [[nodiscard]] QList<ui::ImageView *> imageViewArray() const;

private:
    QList<QPointer<ui::ImageView>> _imageViewArray;
};
