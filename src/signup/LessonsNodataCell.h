// The empty-list row of the consumption lists and of the records and orders searches: a tip
// picture over a message, with the base row's button under them unless a screen removes it.
#pragma once

#include "framework/NoDataCell.h"

#include "ui/ImageView.h"

#include <QPointer>

class LessonsNodataCell : public NoDataCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("LessonsNodataCell");
    static inline const QString kTipImage = QStringLiteral("ic_emotion_faint_n");
    static inline const QString kButtonTitle = QStringLiteral("刷新");

    explicit LessonsNodataCell(const QString &reuseIdentifier = kNibName);
    // Also frees the button when a screen took it out of the row.
    ~LessonsNodataCell() override;
    static void registerNib();

    ui::ImageView *tipImageView() const { return _tipImageView; }

    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _tipImageView;
};
