/*
 * Runs the complaint form: a table of reasons whose footer holds the free text box and the send
 * button. viewDidLoad fills the reasons, builds the table and footer, then subscribes to the
 * keyboard. A tap on a row moves the choice and slides the text box in or out, and the send button
 * turns the choice into a request. The choice is held twice, in the items' flags and in
 * _selectedIndexPath, and both must change together.
 */
#include "leads/ComplainViewController.h"

#include "leads/ComplainCell.h"
#include "leads/LeadsText.h"

#include "framework/ProgressHUDSimple.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

#include <algorithm>

// Null ids become empty strings, so the request is given a non-null string for both.
ComplainViewController::ComplainViewController(
    const QString &orderId, const QString &teacherId, QObject *parent)
    : BaseViewController(parent),
      _orderId(orderId.isNull() ? QStringLiteral("") : orderId),
      _teacherId(teacherId.isNull() ? QStringLiteral("") : teacherId)
{
    setObjectName(QStringLiteral("ComplainViewController"));
}

ComplainViewController::~ComplainViewController()
{
    // The keyboard handler captures this, so it is cut off before the rest is torn down. Deleting
    // the context is harmless when the view has already taken it along, as the QPointer is null by
    // then.
    QObject::disconnect(_keyboardConnection);
    delete _keyboardContext.data();
    // The table was given this object as data source and delegate. A table that is still alive
    // must not call back into a controller being destroyed.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ComplainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The keyboard's notices come through a child of the view made before the text inputs: it
    // goes first when the view is destroyed, so the keyboard hiding as a focused input is
    // deleted reaches nothing half destroyed.
    _keyboardContext = new QObject(view());
    setBackArrow();
    setTitle(kTitle);
    // The first reason starts chosen, and the index path below says the same, so there is a valid
    // choice before any tap.
    for (int row = 0; row < kReasons.size(); ++row)
        _titleArray.append(std::make_shared<ComplainItem>(kReasons.at(row), row == 0));
    _selectedIndexPath = ui::IndexPath::forRow(0, 0);

    auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain);
    view()->addSubview(table);
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorInset(ui::EdgeInsets());
    table->registerClass<ComplainCell>(kCellIdentifier);
    table->setDataSource(this);
    table->setDelegate(this);
    _tableView = table;
    // Needs _tableView to be set already, since the footer is installed into it at the end.
    buildFooterView();
    table->reloadData();
    // Comes last because the keyboard handlers use the table, the footer and the button.
    registerNotification();
}

void ComplainViewController::buildFooterView()
{
    const double width = view()->bounds().width();
    _footerView = new ui::View(ui::Rect(0, 0, width, kFooterHeight));
    _footerView->setClipsToBounds(true);
    // Above the footer's top edge, clipped away until "其他" is chosen.
    _inputTextViewContainerView
        = new ui::View(ui::Rect(0, -kTextHolderHeight, width, kTextHolderHeight), _footerView);
    _inputTextViewContainerView->setBackgroundColor(ui::Color::whiteColor());
    _inputTextView = new ui::TextView(ui::Rect(kTextInset, kTextInset, width - 2 * kTextInset,
                                          kTextHolderHeight - 2 * kTextInset),
        _inputTextViewContainerView);
    _inputTextView->setObjectName(QStringLiteral("inputTextView"));
    _inputTextView->setFont(ui::Font::system(15));

    _okButton = new ui::Button(ui::Button::Type::Custom, _footerView);
    _okButton->setObjectName(QStringLiteral("okButton"));
    _okButton->setFrame(ui::Rect(kButtonSide, kButtonTop, width - 2 * kButtonSide, kButtonHeight));
    _okButton->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    _okButton->setTitle(kOkTitle);
    _okButton->setTitleColor(ui::Color::whiteColor());
    _okButton->titleLabel()->setFont(ui::Font::system(16));
    _okButton->setCornerRadius(2);
    _okButton->setClipsToBounds(true);
    _okButton->addTarget(
        this, [this](ui::Control *) { clickOkButton(); }, ui::Control::kTouchUpInside);
    _tableView->setTableFooterView(_footerView);
}

int ComplainViewController::numberOfRowsInSection(ui::TableView *tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(_titleArray.size());
}

ui::TableViewCell *ComplainViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell
        = qobject_cast<ComplainCell *>(tableView->dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        cell = new ComplainCell(kCellIdentifier);
    // value() gives a null pointer for a row out of range, which leaves the cell as it is.
    const ComplainItemPtr item = _titleArray.value(indexPath.row);
    if (item) {
        // A reused cell may still show another row's state, so both the mark and the title are set
        // each time.
        cell->setSelectCell(item->isSeleced());
        cell->setCellTitle(item->title());
        // Brings the index path back in line with the flagged item whenever its row is built.
        if (item->isSeleced())
            _selectedIndexPath = indexPath;
    }
    return cell;
}

double ComplainViewController::heightForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return kRowHeight;
}

void ComplainViewController::willDisplayCell(
    ui::TableView *tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    // Separators run the full width.
    cell->setSeparatorInset(ui::EdgeInsets());
}

void ComplainViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The choice is shown by the check mark, so the table's own selection is dropped at once.
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Besides saving work, this keeps a choice in place: the steps below set the new item's flag
    // and then clear the previous one's, so with the same row for both none would stay chosen.
    if (indexPath.row == _selectedIndexPath.row)
        return;
    // Runs for each change of choice. A move from row 0 to row 1 animates to the positions the
    // views already have and drops the text's focus.
    showInputTextView(indexPath.row == int(_titleArray.size()) - 1);
    const ui::IndexPath previous = _selectedIndexPath;
    if (const ComplainItemPtr item = _titleArray.value(indexPath.row))
        item->setIsSeleced(true);
    if (const ComplainItemPtr item = _titleArray.value(previous.row))
        item->setIsSeleced(false);
    // A row that has no cell at the moment is skipped here. Its item already holds the new flag,
    // so cellForRowAtIndexPath shows it correctly later.
    if (auto *cell = qobject_cast<ComplainCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->setSelectCell(true);
    if (auto *cell = qobject_cast<ComplainCell *>(tableView->cellForRowAtIndexPath(previous)))
        cell->setSelectCell(false);
    _selectedIndexPath = indexPath;
}

void ComplainViewController::showInputTextView(bool show)
{
    // The callbacks hold weak pointers instead of this, since the views may be gone by the time
    // they run.
    QPointer<ui::View> holder(_inputTextViewContainerView);
    QPointer<ui::Button> button(_okButton);
    QPointer<ui::TextView> text(_inputTextView);
    ui::animate(
        this, kShowAnimation,
        [holder, button, show] {
            if (holder) {
                ui::Rect frame = holder->frame();
                // The box moves from -98 to 0 while the button moves from 20 to 118, so both
                // travel the same 98 and stay joined.
                frame.moveTop(show ? 0 : -kTextHolderHeight);
                holder->setFrame(frame);
            }
            if (button) {
                ui::Rect frame = button->frame();
                frame.moveTop(show ? kButtonTopWithText : kButtonTop);
                button->setFrame(frame);
            }
        },
        [text, show](bool) {
            // Focus changes after the slide. keyboardWillShow measures the button's frame, so the
            // button should have reached its lower place before the keyboard is called up.
            if (!text)
                return;
            if (show)
                text->becomeFirstResponder();
            else
                text->resignFirstResponder();
        });
}

void ComplainViewController::clickOkButton()
{
    const int row = _selectedIndexPath.row;
    QString text;
    // The last row sends what the user typed, and blanks alone stop here with a tip before any
    // request is made. Other rows send their title.
    if (row == int(_titleArray.size()) - 1) {
        text = LeadsText::trimmedBlanks(_inputTextView->text());
        if (text.isEmpty()) {
            ProgressHUDSimple::showMessageThenHide(kEmptyTextTip, view(), this);
            return;
        }
    } else if (const ComplainItemPtr item = _titleArray.value(row)) {
        text = item->title();
    }
    // The reply comes later, when the view and its indicator may be gone, so the indicator is held
    // weakly. Success leaves the screen, while failure keeps it with the choice and text intact
    // for another try.
    QPointer<ui::ProgressHud> hud = ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::grabStudentFeedbackWithPurchaseId(
        _orderId, _teacherId, row + 1, text,
        [this, hud](const HTTPRequestPtr &, const sys::Value &) {
            if (hud)
                hud->hide(true);
            if (ui::NavigationController *nav = navigationController())
                nav->popViewController(true);
        },
        [this, hud](const HTTPRequestPtr &, const sys::Error &error) {
            if (hud)
                ProgressHUDSimple::showErrorThenHide(hud, NSErrorAPIResponse::reason(error), this);
            else
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void ComplainViewController::registerNotification()
{
    // Dropping the former connection first means a repeated call leaves one handler, not two.
    QObject::disconnect(_keyboardConnection);
    _keyboardConnection = QObject::connect(&ui::Keyboard::shared(), &ui::Keyboard::notification,
        _keyboardContext, [this](const QString &name, const ui::KeyboardInfo &info) {
            // Checked at each notice, not at registration. A screen 568 high is handled, one of
            // exactly 667 is not.
            if (ui::Screen::size().height() >= kKeyboardScreenHeight || !_tableView)
                return;
            if (name == QLatin1String(ui::Keyboard::kWillShowNotification))
                keyboardWillShow(info);
            else if (name == QLatin1String(ui::Keyboard::kWillHideNotification))
                keyboardWillHide(info);
        });
}

void ComplainViewController::keyboardWillShow(const ui::KeyboardInfo &info)
{
    const double keyboard = info.endFrame.height();
    ui::EdgeInsets inset = _tableView->contentInset();
    // Taking the larger value, not the sum, lets the notice repeat: a keyboard of 253 gives 253
    // the second time too. The inset adds the scroll room that the offset below needs.
    inset.bottom = std::max(inset.bottom, keyboard);
    _tableView->setContentInset(inset);
    // The button's bottom edge just above the keyboard, the text above it.
    const double buttonBottom = _footerView->frame().top() + _okButton->frame().bottom() + 10;
    const double visible = _tableView->bounds().height() - keyboard;
    // Zero when the button is already above the keyboard, so the content is never pulled down.
    const double offset = std::max(0.0, buttonBottom - visible);
    QPointer<ui::TableView> table(_tableView.data());
    ui::animate(this, info.duration, [table, offset] {
        if (table)
            table->setContentOffset(ui::Point(0, offset));
    });
}

// Scrolls back first and drops the inset on completion. Without the inset, the scroll range would
// shrink while the offset is still on its way.
void ComplainViewController::keyboardWillHide(const ui::KeyboardInfo &info)
{
    QPointer<ui::TableView> table(_tableView.data());
    ui::animate(
        this, info.duration,
        [table] {
            if (table)
                table->setContentOffset(ui::Point(0, 0));
        },
        [table](bool) {
            if (table)
                table->setContentInset(ui::EdgeInsets());
        });
}
