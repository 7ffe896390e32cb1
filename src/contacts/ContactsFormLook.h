// The frame the contact's one-table screens share (its settings, remark name and report): a
// grouped table without separators over the whole view; the forms among them add a grey caption
// atop the section and a small text button on the right of the bar that starts disabled.
#pragma once

#include <QString>

namespace ui {
class Button;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
class ViewController;
}  // namespace ui

namespace ContactsFormLook {

// Dark grey on the white bar, light grey while disabled; the caller adds its action, if any.
ui::Button *setUpRightButton(ui::ViewController *screen, const QString &title);
ui::TableView *makeTable(ui::ViewController *screen, ui::TableViewDataSource *dataSource,
    ui::TableViewDelegate *delegate);
// A full-width header `height` high with `text` in its top 35 points.
ui::View *captionHeader(const QString &text, double height);

}  // namespace ContactsFormLook
