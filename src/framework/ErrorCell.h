// The row a list screen shows in place of items when its list failed to load.
#pragma once

#include "framework/nibLoader.h"

#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ErrorCell : public ui::TableViewCell, public NibLoadable {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ErrorCell");
    static inline const QString kDefaultText = QStringLiteral("加载失败，下拉刷新试试");

    explicit ErrorCell(const QString &reuseIdentifier = kNibName);

    // Registers the row with nibLoader under its name; once is enough, again changes nothing.
    static void registerNib();

    ui::Label *title() const { return _title; }
    ui::ImageView *iconView() const { return _icon; }
    void setErrorText(const QString &text);

    void viewLoadFromNib(const sys::Value &params) override;
    void layoutSubviews() override;

private:
    ui::ImageView *_icon = nullptr;
    ui::Label *_title = nullptr;
};
