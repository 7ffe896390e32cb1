// A module of the home grid: its icon (the forbidden one when the account may not open it), its
// caption and the red dot of news.
#pragma once

#include "sys/Value.h"
#include "ui/CollectionView.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CollCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("commonCollectionCell");
    static inline const QString kRedPointImage = QStringLiteral("ic_red_point");
    static constexpr double kRedPointInset = 17;

    explicit CollCell(const QString &reuseIdentifier = kReuseIdentifier);

    // The row's "image" when enabled, its "imageForbid" when not, and its "text".
    void setInfo(const sys::DictionaryPtr &info, bool enable);
    void showRed(bool show);

    bool isEnable() const { return _isEnable; }
    ui::ImageView *imageView() const { return _imageView; }
    ui::Label *label() const { return _label; }
    ui::View *imageViewTip() const { return _imageViewTip; }
    // The icon's name last set (for tests: the grid shows the one its permission chose).
    const QString &imageName() const { return _imageName; }

    void prepareForReuse() override;
    void setHighlighted(bool on) override;
    void layoutSubviews() override;

private:
    ui::ImageView *_imageView = nullptr;
    ui::Label *_label = nullptr;
    QPointer<ui::View> _imageViewTip;
    QString _imageName;
    bool _isEnable = false;
};
