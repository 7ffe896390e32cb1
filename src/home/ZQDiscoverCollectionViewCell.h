// One entry of the discover grid: its icon over its caption, centred as a pair, with the
// hairlines of its column and a red dot that nothing shows yet.
#pragma once

#include "sys/Value.h"
#include "ui/CollectionView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQDiscoverCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("item");
    static constexpr double kIconSide = 40;
    static constexpr double kCaptionGap = 10;
    static constexpr double kCaptionHeight = 15;
    static constexpr double kBadgeSide = 10;
    static constexpr double kBadgeInset = 17;
    // Column styles: left, middle, right, and a new cell's (no lines).
    static constexpr quint32 kLeftColumn = 0;
    static constexpr quint32 kMiddleColumn = 1;
    static constexpr quint32 kRightColumn = 2;
    static constexpr quint32 kNoLines = 3;

    explicit ZQDiscoverCollectionViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    const sys::DictionaryPtr &infoDic() const { return _infoDic; }
    void setInfoDic(const sys::DictionaryPtr &info);
    quint32 columnStyle() const { return _columnStyle; }
    void setColumnStyle(quint32 style);
    bool badgeHidden() const { return _badgeHidden; }
    void setBadgeHidden(bool hidden);

    ui::ImageView *imageView() const { return _imageView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::View *line1() const { return _line1; }
    ui::View *line2() const { return _line2; }
    ui::View *badgeView() const { return _badgeView; }

    void layoutSubviews() override;

private:
    void layoutLine();

    sys::DictionaryPtr _infoDic;
    quint32 _columnStyle = kNoLines;
    bool _badgeHidden = true;
    // The icon last asked for, so a layout pass does not load it again.
    QString _iconUrl;
    ui::View *_container = nullptr;
    ui::ImageView *_imageView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::View *_line1 = nullptr;
    ui::View *_line2 = nullptr;
    ui::View *_badgeView = nullptr;
};
