// A score from 0 to 5 as five small stars, each full, half or grey (the review list's score).
#pragma once

#include "ui/ImageView.h"

#include <array>

class StarImageView : public ui::ImageView {
    Q_OBJECT
public:
    // Tags of the five stars, left to right.
    static constexpr int kFirstStarTag = 3454;
    static constexpr double kMaxStarSide = 11;
    // The gap between stars is fixed; `disance` only narrows the stars.
    static constexpr double kStarGap = 3;

    // The form the app uses: spacing 3 and the three star pictures.
    StarImageView(const ui::Rect &frame, bool isSeparateStar);
    // Stars without pictures until the names are set; spacing 0.
    explicit StarImageView(const ui::Rect &frame);

    bool isSeparateStar() const { return _isSeparateStar; }
    float score() const { return _score; }
    // The stars change at the next layout pass.
    void setScore(float score);
    float disance() const { return _disance; }
    void setDisance(float disance);
    QString paddingImageWholeName() const { return _paddingImageWholeName; }
    void setPaddingImageWholeName(const QString &name);
    QString backgroundImageWholeName() const { return _backgroundImageWholeName; }
    void setBackgroundImageWholeName(const QString &name);
    QString starImagehalfName() const { return _starImagehalfName; }
    void setStarImagehalfName(const QString &name);

    // Star `index` (0 to 4).
    ui::ImageView *star(int index);

    void layoutSubviews() override;

private:
    void setUpStar();
    void placeStars();
    void showStar(int index, const QString &name);

    bool _isSeparateStar = false;
    float _score = 0;
    float _disance = 0;
    QString _paddingImageWholeName;
    QString _backgroundImageWholeName;
    QString _starImagehalfName;
    // The picture name each star shows.
    std::array<QString, 5> _shown;
};
