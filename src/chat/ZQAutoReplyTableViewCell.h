// The row of one automatic reply: the mark of the text in use at the left, the text beside it,
// a hairline at the bottom, grey while highlighted, swipe buttons given by the list view.
#pragma once

#include "im/core/AutoResponseList.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

#include <memory>

class ZQAutoReplyTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kSelectedImage = QStringLiteral("ic_mechanism_select");
    static inline const QString kUnselectedImage = QStringLiteral("ic_unselected");

    explicit ZQAutoReplyTableViewCell(
        Style style = Style::Subtitle, const QString &reuseIdentifier = QString());
    ~ZQAutoReplyTableViewCell() override;

    // The same rule as the quick-reply row: 0 for a blank text, else text height plus 30.
    static double heightForStr(const QString &text);

    const std::shared_ptr<AutoResponseItem> &autoModel() const { return _autoModel; }
    void setAutoModel(const std::shared_ptr<AutoResponseItem> &model);
    bool isSelect() const { return _autoModel && _autoModel->selected; }
    ui::Label *infoLabel();
    ui::View *lineLabel();
    ui::ImageView *clickImageView();
    ui::Color cellBackColor() const { return _cellBackColor; }
    void setCellBackColor(const ui::Color &color);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

private:
    void applyBackground();

    std::shared_ptr<AutoResponseItem> _autoModel;
    QPointer<ui::Label> _infoLabel;
    QPointer<ui::View> _lineLabel;
    QPointer<ui::ImageView> _clickImageView;
    ui::Color _cellBackColor = ui::Color::clear();
};
