// The row of one quick reply: its text inset 10 points at the sides and 15 above and below,
// a hairline at the bottom, grey while highlighted, swipe buttons given by the list view.
#pragma once

#include "chat/core/FastReplyModel.h"
#include "ui/Color.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

namespace ui {
class Label;
class View;
}  // namespace ui

class ZQFastReplyTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kTextFontSize = 15;
    // Rows are this much taller than their text.
    static constexpr double kVerticalPadding = 30;

    explicit ZQFastReplyTableViewCell(
        Style style = Style::Subtitle, const QString &reuseIdentifier = QString());
    ~ZQFastReplyTableViewCell() override;

    // The row height for a text: 0 for a blank text, else the height of the text in the
    // 15-point system font wrapped at the screen width less 30, plus 30.
    static double heightForStr(const QString &text);

    const FastReplyModelPtr &fastModel() const { return _fastModel; }
    void setFastModel(const FastReplyModelPtr &model);
    ui::Label *infoLabel();
    ui::View *lineLabel();
    ui::Color cellBackColor() const { return _cellBackColor; }
    void setCellBackColor(const ui::Color &color);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

private:
    void applyBackground();

    FastReplyModelPtr _fastModel;
    QPointer<ui::Label> _infoLabel;
    QPointer<ui::View> _lineLabel;
    ui::Color _cellBackColor = ui::Color::clear();
};
