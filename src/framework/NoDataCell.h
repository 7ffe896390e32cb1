// The row a list screen shows in place of items when its list is empty: a faint face over a
// grey message, and an action button that feature rows derived from it may show.
#pragma once

#include "framework/nibLoader.h"

#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class NoDataCell : public ui::TableViewCell, public NibLoadable {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("NoDataCell");
    static inline const QString kDefaultText = QStringLiteral("暂无数据");

    explicit NoDataCell(const QString &reuseIdentifier = kNibName);

    // Registers the row with nibLoader under its name; once is enough, again changes nothing.
    static void registerNib();

    ui::Label *infoLableView() const { return _infoLableView; }
    ui::Button *button() const { return _button; }
    ui::ImageView *iconView() const { return _icon; }
    void setNodataText(const QString &text);

    void viewLoadFromNib(const sys::Value &params) override;
    void layoutSubviews() override;

private:
    ui::ImageView *_icon = nullptr;
    ui::Label *_infoLableView = nullptr;
    ui::Button *_button = nullptr;
};
