/*
 * Builds the bar button, the table and the caption header for the form screens, so that they look
 * alike. The functions keep no state. A screen calls them once its view exists, adds its own
 * action to the button and registers its own cell class with the table, and decides itself when
 * the button is enabled.
 */
#include "contacts/ContactsFormLook.h"

#include "framework/UIColorQMConstant.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ContactsFormLook {

ui::Button *setUpRightButton(ui::ViewController *screen, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setFrame(ui::Rect(0, 0, 30, 40));
    button->setTitle(title);
    // The bar is white here: an enabled title in the bar's own dark grey, as the other screens'
    // text buttons are, not white on white.
    button->setTitleColor(ui::Color::rgb(60, 61, 61));
    button->setTitleColor(UIColorQMConstant::zq_gray_300(), ui::Control::kDisabled);
    button->titleLabel()->setFont(ui::Font::system(14));
    // The remark screen enables it when editing starts; the report screen leaves it as it is here.
    button->setEnabled(false);
    screen->navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(button, screen));
    return button;
}

ui::TableView *makeTable(ui::ViewController *screen, ui::TableViewDataSource *dataSource,
    ui::TableViewDelegate *delegate)
{
    // Takes the view's present size; the flexible mask below keeps the table filling the view when
    // that size changes.
    auto *table = new ui::TableView(
        screen->view()->bounds(), ui::TableView::Style::Grouped, screen->view());
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    return table;
}

ui::View *captionHeader(const QString &text, double height)
{
    auto *header = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), height));
    // The caption does not grow with the header: at a height of 40, 5 points stay free beneath it.
    auto *label = new ui::Label(ui::Rect(15, 0, 300, 35), header);
    label->setFont(ui::Font::system(12));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setText(text);
    return header;
}

}  // namespace ContactsFormLook
