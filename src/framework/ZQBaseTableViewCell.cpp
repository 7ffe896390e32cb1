/*
 * Builds a table row from optional pieces, many of them created on first use. The image and text
 * setters store the value, hand it to the piece's view and, where the placement may change, raise
 * a flag and ask for layout; layoutSubviews then runs one constraint pass for the changes gathered
 * so far. That pass chains pieces from both ends: left image, title and its small image from the
 * left edge, right image and subtitle back from the arrow. The arrow and the line are made in the
 * constructor, so the right-hand chain has its anchor from the start.
 */
#include "framework/ZQBaseTableViewCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

#include <QUrl>

using ui::layout::ConstraintMaker;

ZQBaseTableViewCell::ZQBaseTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // Set before a label exists, because titleLabel() and subTitleLabel() read these stored values
    // when they make one.
    _titleFont = ui::Font::system(15);
    _titleColor = UIColorQMConstant::zq_gray_600();
    _subTitleFont = ui::Font::system(14);
    _subTitleColor = UIColorQMConstant::zq_gray_400();
    _arrowImage = ui::Image::named(kArrowImageName);

    ui::View *content = contentView();
    _arrowImgView = new ui::ImageView(_arrowImage, content);
    _arrowImgView->setObjectName(QStringLiteral("arrowImgView"));
    // The arrow is placed once, with the right inset of this moment.
    const double arrowInset = double(_rightPadding);
    _arrowImgView->makeConstraints([content, arrowInset](ConstraintMaker &m) {
        m.right().equalTo(content).offset(-arrowInset);
        m.centerY().equalTo(content);
    });

    _lineView = new ui::View(ui::Rect(), content);
    _lineView->setObjectName(QStringLiteral("lineView"));
    _lineView->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    // Called directly so that the line has its constraints before the first pass.
    remakeLine();
}

void ZQBaseTableViewCell::remakeLine()
{
    if (!_lineView)
        return;
    ui::View *content = contentView();
    const double left = double(_lineLeftPadding);
    // With the defaults of 15 on the left and 0 on the right, the line starts 15 in and runs to
    // the right edge.
    const double right = double(_lineRightPadding);
    _lineView->remakeConstraints([content, left, right](ConstraintMaker &m) {
        m.height().equalTo(0.5);
        // Half a unit above the bottom and half a unit high, the line ends flush with the edge: in
        // content 44 high it covers 43.5 to 44.
        m.top().equalTo(content, ui::layout::Attr::Bottom).offset(-0.5);
        m.left().equalTo(content).offset(left);
        m.right().equalTo(content).offset(-right);
    });
}

void ZQBaseTableViewCell::setNeedsUpdateConstraints()
{
    // The flag lets several setters share one pass: setting an image, a title and a padding before
    // the next layoutSubviews remakes the constraints once.
    _needsUpdateConstraints = true;
    setNeedsLayout();
}

void ZQBaseTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (_needsUpdateConstraints)
        updateConstraints();
}

void ZQBaseTableViewCell::updateConstraints()
{
    // Cleared first, so a request raised during the pass is kept for the next layout instead of
    // being wiped at the end.
    _needsUpdateConstraints = false;
    remakeLine();
    ui::View *content = contentView();
    const double leftPadding = double(_leftPadding);
    const double rightPadding = double(_rightPadding);
    ui::ImageView *arrow = _arrowImgView;
    if (_leftImgView) {
        _leftImgView->remakeConstraints([content, leftPadding](ConstraintMaker &m) {
            m.left().equalTo(content).offset(leftPadding);
            m.centerY().equalTo(content);
        });
    }
    // The title starts 5 after the left image when that view exists, otherwise at the left padding
    // from the content edge, 15 by default. The neighbours are copied into locals because the
    // constraint blocks capture them by value.
    if (_titleLabel) {
        ui::ImageView *left = _leftImgView;
        _titleLabel->remakeConstraints([content, left, leftPadding](ConstraintMaker &m) {
            if (left)
                m.left().equalTo(left, ui::layout::Attr::Right).offset(5);
            else
                m.left().equalTo(content).offset(leftPadding);
            m.centerY().equalTo(content);
        });
    }
    if (_titleRightImgView) {
        ui::Label *title = _titleLabel;
        _titleRightImgView->remakeConstraints([content, title](ConstraintMaker &m) {
            // Without a title this image gets only its vertical rule, as there is nothing to its
            // left to hang from.
            if (title)
                m.left().equalTo(title, ui::layout::Attr::Right).offset(5);
            m.centerY().equalTo(content);
        });
    }
    if (_rightImgView) {
        _rightImgView->remakeConstraints([content, arrow, rightPadding](ConstraintMaker &m) {
            // Measured from the arrow's left edge, not from the content edge: a right padding of
            // 20 leaves 20 between this image and the arrow, on top of the arrow's own inset.
            m.right().equalTo(arrow, ui::layout::Attr::Left).offset(-rightPadding);
            m.centerY().equalTo(content);
        });
    }
    if (_subTitleLabel) {
        ui::ImageView *rightImg = _rightImgView;
        // The small image wins over the title because it stands further right. The casts give both
        // branches one pointer type; with neither piece made the result is null and the subtitle
        // gets no left limit.
        ui::View *leftNeighbour = _titleRightImgView
            ? static_cast<ui::View *>(_titleRightImgView.data())
            : static_cast<ui::View *>(_titleLabel.data());
        _subTitleLabel->remakeConstraints(
            [content, arrow, rightImg, leftNeighbour, rightPadding](ConstraintMaker &m) {
                if (rightImg)
                    m.right().equalTo(rightImg, ui::layout::Attr::Left).offset(-5);
                else
                    m.right().equalTo(arrow, ui::layout::Attr::Left).offset(-rightPadding);
                // Only a minimum gap: the subtitle is anchored on the right and may start anywhere
                // from 5 past its left neighbour, so a short text keeps its own width while a long
                // one has a limit.
                if (leftNeighbour)
                    m.left().greaterThanOrEqualTo(leftNeighbour, ui::layout::Attr::Right).offset(5);
                m.centerY().equalTo(content);
            });
    }
}

void ZQBaseTableViewCell::setHaveLine(bool on)
{
    _haveLine = on;
    if (_lineView)
        _lineView->setHidden(!on);
}

void ZQBaseTableViewCell::setHaveArrow(bool on)
{
    _haveArrow = on;
    if (_arrowImgView)
        _arrowImgView->setHidden(!on);
}

void ZQBaseTableViewCell::setLeftImage(const ui::Image &image)
{
    _leftImage = image;
    // The accessor makes the view even for an empty image, and from then on the title is placed
    // after it.
    leftImgView()->setImage(image);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setRightImage(const ui::Image &image)
{
    _rightImage = image;
    rightImgView()->setImage(image);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setRightImageUrl(const QString &url)
{
    // The picture goes into the same view that setRightImage() fills.
    _rightImageUrl = url;
    // The address comes from server data; the loader keeps file addresses inside the app home.
    rightImgView()->setImageWithUrl(QUrl(url));
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setTitleRightImage(const ui::Image &image)
{
    _titleRightImage = image;
    titleRightImgView()->setImage(image);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setArrowImage(const ui::Image &image)
{
    _arrowImage = image;
    if (_arrowImgView)
        _arrowImgView->setImage(image);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setTitle(const QString &title)
{
    _title = title;
    titleLabel()->setText(title);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setTitleColor(const ui::Color &color)
{
    _titleColor = color;
    titleLabel()->setTextColor(color);
}

void ZQBaseTableViewCell::setSubTitle(const QString &subTitle)
{
    _subTitle = subTitle;
    subTitleLabel()->setText(subTitle);
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setSubTitleColor(const ui::Color &color)
{
    _subTitleColor = color;
    subTitleLabel()->setTextColor(color);
}

void ZQBaseTableViewCell::setLeftPadding(qint64 v)
{
    _leftPadding = v;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setRightPadding(qint64 v)
{
    _rightPadding = v;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setLineLeftPadding(qint64 v)
{
    _lineLeftPadding = v;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setLineRightPadding(qint64 v)
{
    _lineRightPadding = v;
    setNeedsUpdateConstraints();
}

ui::Label *ZQBaseTableViewCell::titleLabel()
{
    // The pointer turns null when the label is deleted elsewhere, and the next call makes a new
    // one. It takes the stored font and colour here; its text comes from setTitle().
    if (!_titleLabel) {
        _titleLabel = new ui::Label(ui::Rect(), contentView());
        _titleLabel->setObjectName(QStringLiteral("titleLabel"));
        _titleLabel->setFont(_titleFont);
        _titleLabel->setTextColor(_titleColor);
    }
    return _titleLabel;
}

ui::Label *ZQBaseTableViewCell::subTitleLabel()
{
    if (!_subTitleLabel) {
        _subTitleLabel = new ui::Label(ui::Rect(), contentView());
        _subTitleLabel->setObjectName(QStringLiteral("subTitleLabel"));
        _subTitleLabel->setFont(_subTitleFont);
        _subTitleLabel->setBackgroundColor(ui::Color::clear());
        _subTitleLabel->setTextColor(_subTitleColor);
        // Matches the right-hand anchor, so the text stays next to the right image or the arrow
        // when the label is wider than its text.
        _subTitleLabel->setTextAlignment(ui::TextAlignment::Right);
    }
    return _subTitleLabel;
}

namespace {
// Shared by the three image accessors, which differ only in the object name and the pointer they
// fill.
ui::ImageView *zqBaseCellMakeImageView(ui::View *content, const char *name)
{
    auto *view = new ui::ImageView(ui::Image(), content);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}
}  // namespace

ui::ImageView *ZQBaseTableViewCell::leftImgView()
{
    if (!_leftImgView)
        _leftImgView = zqBaseCellMakeImageView(contentView(), "leftImgView");
    return _leftImgView;
}

ui::ImageView *ZQBaseTableViewCell::titleRightImgView()
{
    if (!_titleRightImgView)
        _titleRightImgView = zqBaseCellMakeImageView(contentView(), "titleRightImgView");
    return _titleRightImgView;
}

ui::ImageView *ZQBaseTableViewCell::rightImgView()
{
    if (!_rightImgView)
        _rightImgView = zqBaseCellMakeImageView(contentView(), "rightImgView");
    return _rightImgView;
}

// Only the pointer changes here: the label is not added to the content view, and the previous one
// is neither removed nor deleted. The next pass ties the new label to the content view, so the
// caller has to place it there. After a null, titleLabel() makes a fresh label. The setters for
// the subtitle and the three image views work the same way.
void ZQBaseTableViewCell::setTitleLabel(ui::Label *label)
{
    _titleLabel = label;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setSubTitleLabel(ui::Label *label)
{
    _subTitleLabel = label;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setLeftImgView(ui::ImageView *view)
{
    _leftImgView = view;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setTitleRightImgView(ui::ImageView *view)
{
    _titleRightImgView = view;
    setNeedsUpdateConstraints();
}

void ZQBaseTableViewCell::setRightImgView(ui::ImageView *view)
{
    _rightImgView = view;
    setNeedsUpdateConstraints();
}

// The constraint pass sets no rules for the arrow itself, yet the right image and the subtitle
// hang from it, so a replacement needs its own constraints from the caller.
void ZQBaseTableViewCell::setArrowImgView(ui::ImageView *view)
{
    _arrowImgView = view;
    setNeedsUpdateConstraints();
}

// Unlike the arrow, a new line is placed by the next pass through remakeLine(), which does nothing
// when the pointer is null.
void ZQBaseTableViewCell::setLineView(ui::View *view)
{
    _lineView = view;
    setNeedsUpdateConstraints();
}
