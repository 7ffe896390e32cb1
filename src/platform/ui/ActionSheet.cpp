/*
 * Shows a column of buttons at the bottom of the screen in its own popup window and reports the
 * chosen one by index. An index means the same place in the titles, the buttons and the callbacks.
 * Showing creates the window, build makes the views, and layoutSubviews sizes the sheet from its
 * rows. A tap runs the handler, then the delegate, then dismiss, which closes the window.
 */
#include "ui/ActionSheet.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/Screen.h"

namespace ui {

namespace {
constexpr double kRow = 57;
constexpr double kSheetMargin = 8;
const Color kTint = Color::rgb(0, 122, 255);
const Color kSheetSeparator = Color::rgb(219, 219, 223);
}  // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles)
    : _title(title), _delegate(delegate)
{
    setObjectName(QStringLiteral("ActionSheet"));
    // Order fixes the indexes: with a destructive title, two others and a cancel title they are 0,
    // 1, 2 and 3. An empty title takes no place.
    if (!destructiveButtonTitle.isEmpty()) {
        _titles.append(destructiveButtonTitle);
        _destructiveIndex = 0;
    }
    _titles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        _titles.append(cancelButtonTitle);
        _cancelIndex = int(_titles.size()) - 1;
    }
}

ActionSheet::~ActionSheet()
{
    // A window being destroyed deletes us as its child after it let go of its subviews: with no
    // superview the half-destroyed window is left alone. Otherwise the window owns us: only
    // take it off the screen, it is deleted soon.
    View *owner = superview();
    if (owner && owner == _window)
        _window->close();
}

ActionSheet *ActionSheet::show(const QString &title, const QString &cancelButtonTitle,
    const QString &destructiveButtonTitle, const QStringList &otherButtonTitles, QObject *context,
    std::function<void(ActionSheet *, int)> tapped)
{
    auto *sheet = new ActionSheet(
        title, nullptr, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
    sheet->setTapHandler(context, std::move(tapped));
    sheet->showInView(nullptr);
    return sheet;
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    for (PopupWindow *w : PopupWindow::showing())
        for (View *v : w->subviews())
            if (auto *s = qobject_cast<ActionSheet *>(v))
                out.append(s);
    return out;
}

// The handler runs only with a non-null context, since tapped checks for both.
void ActionSheet::setTapHandler(QObject *context, std::function<void(ActionSheet *, int)> tapped)
{
    _tapContext = context;
    _tapped = std::move(tapped);
    _hasTapHandler = static_cast<bool>(_tapped);
}

int ActionSheet::addButtonWithTitle(const QString &title)
{
    // Goes to the end, even after the cancel button, so existing indexes stay valid. A sheet on
    // screen is rebuilt to show the new row; otherwise showInView builds it later.
    _titles.append(title);
    if (_window)
        build();
    return int(_titles.size()) - 1;
}

void ActionSheet::setCancelButtonIndex(int index)
{
    // An index outside the titles counts as having no such button, so set this after adding the
    // button.
    _cancelIndex = index >= 0 && index < _titles.size() ? index : -1;
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    _destructiveIndex = index >= 0 && index < _titles.size() ? index : -1;
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < _titles.size(); ++i)
        if (i != _cancelIndex && i != _destructiveIndex)
            return i;
    return -1;
}

Button *ActionSheet::buttonAtIndex(int index) const
{
    // Null for an index out of range, and for any index before the sheet is first built.
    return _buttons.value(index);
}

void ActionSheet::build()
{
    // Buttons and lines are made afresh because each depends on its index and role; the group and
    // title label are kept and reused.
    qDeleteAll(_buttons);
    _buttons.clear();
    qDeleteAll(_separators);
    _separators.clear();
    if (!_group) {
        _group = new View(Rect(), this);
        _group->setBackgroundColor(Color::rgb(248, 248, 248, 0.98));
        // Not clipped (a widget mask leaves jagged corners); its rows have no background.
        _group->setCornerRadius(4);
        _titleLabel = new Label(Rect(), _group);
        _titleLabel->setFont(Font::system(13));
        _titleLabel->setTextColor(Color::rgb(143, 142, 148));
        _titleLabel->setTextAlignment(TextAlignment::Center);
        _titleLabel->setNumberOfLines(0);
    }
    _titleLabel->setText(_title);
    for (int i = 0; i < _titles.size(); ++i) {
        const bool cancel = i == _cancelIndex;
        // The cancel button sits on the sheet itself, outside the group, so it can stand apart as
        // its own block.
        auto *b = new Button(Button::Type::System, cancel ? static_cast<View *>(this) : _group);
        b->setTitle(_titles[i]);
        b->setTitleColor(i == _destructiveIndex ? Color::rgb(255, 59, 48) : kTint);
        b->titleLabel()->setFont(cancel ? Font::bold(20) : Font::system(20));
        if (cancel) {
            b->setBackgroundColor(Color::whiteColor());
            b->setCornerRadius(4);
        }
        b->addTarget(
            this, [this, i](Control *) { tapped(i); }, Control::kTouchUpInside);
        _buttons.append(b);
        if (!cancel) {
            auto *line = new View(Rect(), _group);
            line->setBackgroundColor(kSheetSeparator);
            _separators.append(line);
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void ActionSheet::layoutSubviews()
{
    View::layoutSubviews();
    if (!_group)
        return;
    const Size screen = Screen::size();
    const double w = screen.width() - 2 * kSheetMargin;
    double y = 0;
    if (!_title.isEmpty()) {
        // The title wraps within 16 points at each side and has 14 above and below: a text 16 high
        // puts the first row at 44.
        const Size s = _titleLabel->sizeThatFits(Size(w - 32, kGreatestFinite));
        _titleLabel->setFrame(Rect(16, 14, w - 32, s.height()));
        y = s.height() + 28;
    } else {
        _titleLabel->setFrame(Rect());
    }
    // A hairline above every row of the group but a first row without a title over it.
    int row = 0;
    // `row` counts apart from `i` because the cancel button has no separator; using `i` would pick
    // the wrong line after it.
    for (int i = 0; i < _buttons.size(); ++i) {
        if (i == _cancelIndex)
            continue;
        _buttons[i]->setFrame(Rect(0, y, w, kRow));
        if (row < _separators.size()) {
            _separators[row]->setHidden(y == 0);
            _separators[row]->setFrame(Rect(0, y, w, 0.5));
        }
        ++row;
        y += kRow;
    }
    _group->setFrame(Rect(0, 0, w, y));
    // Without a title, two rows make the group 114 high, the cancel button starts at 122 and the
    // sheet is 179 high. On a screen 480 high its top is then at 293.
    if (_cancelIndex >= 0 && _cancelIndex < _buttons.size()) {
        y += kSheetMargin;
        _buttons[_cancelIndex]->setFrame(Rect(0, y, w, kRow));
        y += kRow;
    }
    const Rect f(kSheetMargin, screen.height() - y - kSheetMargin, w, y);
    if (frame() != f)
        setFrame(f);
}

void ActionSheet::showFromRect(const Rect &rect, View *view, bool animated)
{
    Q_UNUSED(rect);
    Q_UNUSED(animated);
    showInView(view);
}

void ActionSheet::showInView(View *view)
{
    Q_UNUSED(view);
    if (_window)
        return;
    // The delegate may delete the sheet in this call, so the guard is checked before any member is
    // touched.
    QPointer<ActionSheet> self(this);
    if (_delegate)
        _delegate->willPresentActionSheet(this);
    if (!self)
        return;
    // Without a cancel button this callback does nothing, so the sheet stays until a button or a
    // direct call dismisses it.
    _window = new PopupWindow([this] {
        if (_cancelIndex >= 0)
            tapped(_cancelIndex);
    });
    _window->addSubview(this);
    build();
    _window->makeKeyAndVisible();
    if (_delegate)
        _delegate->didPresentActionSheet(this);
}

void ActionSheet::tapped(int index)
{
    // Either callback may delete the sheet, hence the checks between steps. One that dismisses it
    // itself is fine too: the dismiss at the end finds no window and returns.
    QPointer<ActionSheet> self(this);
    if (_hasTapHandler && _tapContext && _tapped)
        _tapped(this, index);
    if (self && _delegate)
        _delegate->clickedButtonAtIndex(this, index);
    if (self)
        dismiss(index);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    Q_UNUSED(animated);
    dismiss(index);
}

void ActionSheet::cancel()
{
    if (!_window)
        return;
    QPointer<ActionSheet> self(this);
    // Reported as a cancel rather than a click; the dismissal that follows carries the cancel
    // index, or -1 when there is none.
    if (_delegate)
        _delegate->actionSheetCancel(this);
    if (self)
        dismiss(_cancelIndex);
}

void ActionSheet::dismiss(int index)
{
    if (!_window)
        return;
    QPointer<ActionSheet> self(this);
    if (_delegate)
        _delegate->willDismissWithButtonIndex(this, index);
    // The delegate may have deleted the sheet or dismissed it in a nested call, and then there is
    // nothing left to close here.
    if (!self || !_window)
        return;
    PopupWindow *window = _window;
    // Cleared before closing, so isVisible is already false and a second dismiss returns early
    // while the window closes.
    _window = nullptr;
    window->close();
    if (_delegate)
        _delegate->didDismissWithButtonIndex(this, index);
}

bool ActionSheet::isVisible() const
{
    return _window != nullptr;
}

}  // namespace ui
