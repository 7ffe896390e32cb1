// The message settings' switch row: a title and a switch on a white band, and an optional notice
// under the band.
#pragma once

#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQsetMessageSwitchTableCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQsetMessageSwitchTableCell");
    static constexpr double kBandHeight = 44;

    explicit ZQsetMessageSwitchTableCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Switch *receiveMsgSwitch() const { return _receiveMsgSwitch; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::View *backView() const { return _backView; }

    void setTitle(const QString &title, const QString &noticeStr);
    void setNoticeStr(const QString &noticeStr);
    // Without animation.
    void setSwitch(bool on);

    void layoutSubviews() override;

private:
    QPointer<ui::View> _backView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Switch> _receiveMsgSwitch;
    QPointer<ui::Label> _noticeLabel;
};
