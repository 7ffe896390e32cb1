// The settings row with a title, a grey subtitle after it, a line of information under it and an
// arrow at the right, on a white band with a bottom line (phone and message settings).
#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQsetServicPhoneCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQsetServicPhoneCell");
    static inline const QString kArrowImageName = QStringLiteral("ic_list_arrow");

    explicit ZQsetServicPhoneCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *titleLabel() const { return _titleLabel; }
    void setTitleLabel(ui::Label *label) { _titleLabel = label; }
    ui::Label *subtitleLabel() const { return _subtitleLabel; }
    void setSubtitleLabel(ui::Label *label) { _subtitleLabel = label; }
    ui::Label *infoLabel() const { return _infoLabel; }
    void setInfoLabel(ui::Label *label) { _infoLabel = label; }
    ui::ImageView *turnView() const { return _turnView; }
    void setTurnView(ui::ImageView *view) { _turnView = view; }
    ui::View *lineView() const { return _lineView; }
    bool isNeedLine() const { return _isNeedLine; }
    // Takes effect at the next layout.
    void setIsNeedLine(bool on);

    void setTitle(const QString &title, const QString &subTitle, const QString &noticeStr);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

private:
    QPointer<ui::View> _backView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _subtitleLabel;
    QPointer<ui::Label> _infoLabel;
    QPointer<ui::ImageView> _turnView;
    QPointer<ui::View> _lineView;
    bool _isNeedLine = true;
};
