// The logo row of the base-information screen: the settings-style row whose right image (the
// logo) can carry a dark audit overlay; a tap on the overlay tells the rejection reason.
#pragma once

#include "framework/ZQBaseTableViewCell.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace ui {
class Label;
class View;
}  // namespace ui

class ZQbaseInfoTableViewCell : public ZQBaseTableViewCell {
    Q_OBJECT
public:
    // The audit status that shows the overlay.
    static constexpr qint64 kRejectedState = 2;
    static constexpr double kNoticeLabelHeight = 28;
    static constexpr double kNoticeAlpha = 0.6;
    static constexpr double kNoticeFontSize = 11;
    static inline const QString kReasonTitle = QStringLiteral("提示");
    static inline const QString kReasonButton = QStringLiteral("我知道了");

    explicit ZQbaseInfoTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    qint64 iconState() const { return _iconState; }
    void setIconState(qint64 state);
    QString noticeStr() const { return _noticeStr; }
    void setNoticeStr(const QString &text);
    QString noticeReason() const { return _noticeReason; }
    void setNoticeReason(const QString &reason) { _noticeReason = reason; }
    ui::Color noticeColor() const { return _noticeColor; }
    ui::Font noticeFont() const { return _noticeFont; }
    // 0 x 0 keeps the inherited layout of the right image.
    ui::Size rightImageSize() const { return _rightImageSize; }
    void setRightImageSize(const ui::Size &size);

    // Made on first use, with the overlay under it.
    ui::Label *noticeLabel();
    ui::View *noticeView();
    // The overlay's tap: the alert with the reason.
    void showReason();

    void layoutSubviews() override;

private:
    void addTapForRightView();

    qint64 _iconState = 0;
    QString _noticeStr;
    QString _noticeReason;
    ui::Color _noticeColor;
    ui::Font _noticeFont;
    ui::Size _rightImageSize{0, 0};
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::View> _noticeView;
    // The fixed size's constraints while the image still has them.
    std::vector<std::weak_ptr<ui::layout::Constraint>> _sizeConstraints;
};
