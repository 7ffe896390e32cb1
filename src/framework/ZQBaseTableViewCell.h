// The settings-style row: optional left image, title, small image right of the title, a
// right-aligned subtitle, an optional right image (or image URL), a disclosure arrow and a thin
// bottom line, all placed by constraints inside the content view. Which rule places a piece
// depends on whether its neighbour has been made, not on whether it shows anything; nothing is
// reset when the row is reused.
#pragma once

#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQBaseTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kArrowImageName = QStringLiteral("ic_list_arrow.png");

    explicit ZQBaseTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    bool haveLine() const { return _haveLine; }
    void setHaveLine(bool on);
    bool haveArrow() const { return _haveArrow; }
    // A hidden arrow keeps its place in the layout.
    void setHaveArrow(bool on);

    ui::Image leftImage() const { return _leftImage; }
    void setLeftImage(const ui::Image &image);
    ui::Image rightImage() const { return _rightImage; }
    void setRightImage(const ui::Image &image);
    QString rightImageUrl() const { return _rightImageUrl; }
    // Loads the picture into the right image view through the shared image loader; rightImage
    // is left as it is.
    void setRightImageUrl(const QString &url);
    ui::Image titleRightImage() const { return _titleRightImage; }
    void setTitleRightImage(const ui::Image &image);
    ui::Image arrowImage() const { return _arrowImage; }
    void setArrowImage(const ui::Image &image);

    QString title() const { return _title; }
    void setTitle(const QString &title);
    ui::Color titleColor() const { return _titleColor; }
    void setTitleColor(const ui::Color &color);
    ui::Font titleFont() const { return _titleFont; }
    // Only stored: the label takes the font when it is made.
    void setTitleFont(const ui::Font &font) { _titleFont = font; }
    QString subTitle() const { return _subTitle; }
    void setSubTitle(const QString &subTitle);
    ui::Color subTitleColor() const { return _subTitleColor; }
    void setSubTitleColor(const ui::Color &color);
    ui::Font subTitleFont() const { return _subTitleFont; }
    void setSubTitleFont(const ui::Font &font) { _subTitleFont = font; }

    qint64 leftPadding() const { return _leftPadding; }
    void setLeftPadding(qint64 v);
    // Moves the right image and the subtitle; the arrow keeps the inset it had at creation.
    qint64 rightPadding() const { return _rightPadding; }
    void setRightPadding(qint64 v);
    qint64 lineLeftPadding() const { return _lineLeftPadding; }
    void setLineLeftPadding(qint64 v);
    qint64 lineRightPadding() const { return _lineRightPadding; }
    void setLineRightPadding(qint64 v);

    // Made on first use and added to the content view.
    ui::Label *titleLabel();
    void setTitleLabel(ui::Label *label);
    ui::Label *subTitleLabel();
    void setSubTitleLabel(ui::Label *label);
    ui::ImageView *leftImgView();
    void setLeftImgView(ui::ImageView *view);
    ui::ImageView *titleRightImgView();
    void setTitleRightImgView(ui::ImageView *view);
    ui::ImageView *rightImgView();
    void setRightImgView(ui::ImageView *view);
    ui::ImageView *arrowImgView() const { return _arrowImgView; }
    void setArrowImgView(ui::ImageView *view);
    ui::View *lineView() const { return _lineView; }
    void setLineView(ui::View *view);

    // Whether a piece has been made yet (without making it).
    bool hasTitleLabel() const { return _titleLabel; }
    bool hasSubTitleLabel() const { return _subTitleLabel; }
    bool hasLeftImgView() const { return _leftImgView; }
    bool hasTitleRightImgView() const { return _titleRightImgView; }
    bool hasRightImgView() const { return _rightImgView; }

    // The constraint pass: remakes the constraints of every piece made so far.
    using ui::View::updateConstraints;
    void updateConstraints();
    void setNeedsUpdateConstraints();

    void layoutSubviews() override;

private:
    void remakeLine();

    bool _haveLine = true;
    bool _haveArrow = true;
    ui::Image _leftImage;
    ui::Image _rightImage;
    QString _rightImageUrl;
    ui::Image _titleRightImage;
    ui::Image _arrowImage;
    QString _title;
    ui::Color _titleColor;
    ui::Font _titleFont;
    QString _subTitle;
    ui::Color _subTitleColor;
    ui::Font _subTitleFont;
    qint64 _leftPadding = 15;
    qint64 _rightPadding = 10;
    qint64 _lineLeftPadding = 15;
    qint64 _lineRightPadding = 0;

    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _subTitleLabel;
    QPointer<ui::ImageView> _leftImgView;
    QPointer<ui::ImageView> _titleRightImgView;
    QPointer<ui::ImageView> _rightImgView;
    QPointer<ui::ImageView> _arrowImgView;
    QPointer<ui::View> _lineView;
    bool _needsUpdateConstraints = true;
};
