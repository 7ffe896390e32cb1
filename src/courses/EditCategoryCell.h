// A row of the category editing list: delete at the left, the name (which opens the rename
// screen), then move up and move down; each button sits under its caption in the list's header.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQObjectButton;

class EditCategoryCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("EditCategoryCell");
    static inline const QString kDeleteImage = QStringLiteral("ic_wastebasket");
    static constexpr double kRowHeight = 55;
    // The header's 12-pt captions, each two or four characters of 12 points.
    static constexpr double kCaptionFontSize = 12;
    static constexpr double kWideCaption = 48;
    static constexpr double kNarrowCaption = 24;
    static constexpr double kDelCaptionLeft = 22;
    static constexpr double kEditCaptionGap = 45;
    static constexpr double kDownCaptionRight = 30;
    static constexpr double kUpCaptionGap = 23;
    static constexpr double kButtonSide = 44;

    // Where the captions start, for a list `width` wide.
    static double delCaptionX() { return kDelCaptionLeft; }
    static double editCaptionX() { return kDelCaptionLeft + kWideCaption + kEditCaptionGap; }
    static double downCaptionX(double width) { return width - kDownCaptionRight - kNarrowCaption; }
    static double upCaptionX(double width)
    {
        return downCaptionX(width) - kUpCaptionGap - kNarrowCaption;
    }

    explicit EditCategoryCell(const QString &reuseIdentifier = kClassName);

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    void setCellInfo(const sys::Value &info) override;
    sys::Value dicInfo() const { return _dicInfo; }

    ZQObjectButton *delButton() const { return _delButton; }
    ZQObjectButton *editButton() const { return _editButton; }
    ZQObjectButton *moveUpButton() const { return _moveUpButton; }
    ZQObjectButton *moveDownButton() const { return _moveDownButton; }

    void layoutSubviews() override;

private:
    sys::Value _dicInfo;
    QPointer<ZQObjectButton> _delButton;
    QPointer<ZQObjectButton> _editButton;
    QPointer<ZQObjectButton> _moveUpButton;
    QPointer<ZQObjectButton> _moveDownButton;
};
