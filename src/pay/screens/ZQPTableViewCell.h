// The module's standard row: image, name and sub text in one line, laid out by hand, with a
// disabled look (grey image, pale texts).
#pragma once

#include "ui/TableViewCell.h"

class ZQPEnableImageView;
class ZQPEnableLabel;

class ZQPTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kZQPCellGap = 10;
    // A sub text up to this wide keeps its width when the row is short of room.
    static constexpr double kZQPSubKeptWidth = 100;

    explicit ZQPTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    // Each made on first read and put on the content view at every read; a view never read
    // takes no part in the layout.
    ZQPEnableImageView *zqpImageView();
    ZQPEnableLabel *zqpNameLabel();
    ZQPEnableLabel *zqpSubLabel();

    bool zqpUnabled() const { return _zqpUnabled; }
    // Makes all three views and switches their look.
    void setZqpUnabled(bool unabled);

    // Zero: measured.
    ui::Size nameSize() const { return _nameSize; }
    void setNameSize(const ui::Size &size) { _nameSize = size; }
    ui::Size imageSize() const { return _imageSize; }
    void setImageSize(const ui::Size &size) { _imageSize = size; }

    // Kept for the screens; the cell applies none of them.
    ui::Color nameColor() const { return _nameColor; }
    void setNameColor(const ui::Color &c) { _nameColor = c; }
    ui::Color subColor() const { return _subColor; }
    void setSubColor(const ui::Color &c) { _subColor = c; }
    ui::Image image() const { return _image; }
    void setImage(const ui::Image &image) { _image = image; }
    // Made on first read; never shown by the cell.
    ui::View *unableView();

    void layoutSubviews() override;

private:
    bool _zqpUnabled = false;
    ui::Size _nameSize{0, 0};
    ui::Size _imageSize{0, 0};
    ui::Color _nameColor;
    ui::Color _subColor;
    ui::Image _image;
    ZQPEnableImageView *_zqpImageView = nullptr;
    ZQPEnableLabel *_zqpNameLabel = nullptr;
    ZQPEnableLabel *_zqpSubLabel = nullptr;
    ui::View *_unableView = nullptr;
};
