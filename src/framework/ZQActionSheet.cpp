/*
 * Wraps one platform action sheet and routes its button taps to stored callbacks. The constructor
 * used decides the mode: the click-block form tags the sheet, and a tap checks that tag to call
 * either the one block or the code stored under the tapped index. Showing stores a shared pointer
 * to itself, and a tap, a cancel or a dismissal from code detaches the delegate and lets that
 * pointer go.
 */
#include "framework/ZQActionSheet.h"

ZQActionSheet::ZQActionSheet()
    : _actionSheet(new ui::ActionSheet(QString(), this, QString(), QString()))
{
    _codes.reserve(10);
    _params.reserve(10);
}

ZQActionSheet::ZQActionSheet(const QString &title, const QString &cancelButtonTitle,
    ClickBlock clickBlock, const QStringList &otherButtonTitles)
    : ZQActionSheet()
{
    _clickBlock = std::move(clickBlock);
    _actionSheet->setTitle(title);
    for (const QString &other : otherButtonTitles)
        _actionSheet->addButtonWithTitle(other);
    if (!cancelButtonTitle.isEmpty()) {
        _actionSheet->addButtonWithTitle(cancelButtonTitle);
        // The cancel button is added last, so its index equals the number of other titles: with
        // two others at 0 and 1 it is 2.
        _actionSheet->setCancelButtonIndex(int(otherButtonTitles.size()));
    }
    _actionSheet->setTag(kClickBlockTag);
}

ZQActionSheet::ZQActionSheet(const QString &title, const QString &cancelButtonTitle,
    Code cancelCode, std::any cancelParam, const QString &destructiveButtonTitle,
    Code destructiveCode, std::any destructiveParam, const QList<Button> &otherButtons)
    : ZQActionSheet()
{
    _actionSheet->setTitle(title);
    // An empty title adds no button and shifts the later ones down: with two other buttons, cancel
    // gets index 3 after a destructive button and 2 without one.
    if (!destructiveButtonTitle.isEmpty()) {
        const qint64 index = addButtonWithTitle(
            destructiveButtonTitle, std::move(destructiveCode), std::move(destructiveParam));
        setDestructiveButtonIndex(index);
    }
    for (const Button &button : otherButtons)
        addButtonWithTitle(button.title, button.code, button.param);
    if (!cancelButtonTitle.isEmpty()) {
        const qint64 index
            = addButtonWithTitle(cancelButtonTitle, std::move(cancelCode), std::move(cancelParam));
        setCancelButtonIndex(index);
    }
}

ZQActionSheet::~ZQActionSheet()
{
    if (!_actionSheet)
        return;
    // Cleared only while it still points here, so a delegate set by someone else is left alone.
    if (_actionSheet->delegate() == this)
        _actionSheet->setDelegate(nullptr);
    // A sheet that never showed is still ours; a shown one belongs to its window.
    if (!_actionSheet->isVisible() && !_actionSheet->superview())
        delete _actionSheet.data();
}

QString ZQActionSheet::title() const
{
    return _actionSheet ? _actionSheet->title() : QString();
}

void ZQActionSheet::setTitle(const QString &title)
{
    if (_actionSheet)
        _actionSheet->setTitle(title);
}

qint64 ZQActionSheet::cancelButtonIndex() const
{
    return _actionSheet ? _actionSheet->cancelButtonIndex() : -1;
}

void ZQActionSheet::setCancelButtonIndex(qint64 index)
{
    if (_actionSheet)
        _actionSheet->setCancelButtonIndex(int(index));
}

qint64 ZQActionSheet::destructiveButtonIndex() const
{
    return _actionSheet ? _actionSheet->destructiveButtonIndex() : -1;
}

void ZQActionSheet::setDestructiveButtonIndex(qint64 index)
{
    if (_actionSheet)
        _actionSheet->setDestructiveButtonIndex(int(index));
}

qint64 ZQActionSheet::addButtonWithTitle(const QString &title, Code code, std::any param)
{
    if (!_actionSheet)
        return -1;
    const qint64 index = _actionSheet->addButtonWithTitle(title);
    // An empty code is not stored; a tap on such a button runs nothing but still ends the hold.
    if (code)
        _codes.insert(index, std::move(code));
    // The param is not passed to the code on a tap; it is read through paramAtIndex().
    if (param.has_value())
        _params.insert(index, std::move(param));
    return index;
}

void ZQActionSheet::showInView(ui::View *view)
{
    if (!_actionSheet)
        return;
    // Held until a click, a cancel or a dismissal from code ends the sheet.
    _self = weak_from_this().lock();
    _actionSheet->showInView(view);
}

void ZQActionSheet::dismissWithClickedButtonIndex(qint64 index, bool animated)
{
    // Moving the hold into a local keeps this object alive to the end of the call, even when the
    // caller has dropped its reference. The delegate is detached before dismissing so that the
    // closing sheet cannot call back into the codes.
    auto keep = std::move(_self);
    if (_actionSheet) {
        _actionSheet->setDelegate(nullptr);
        _actionSheet->dismissWithClickedButtonIndex(int(index), animated);
    }
}

void ZQActionSheet::clickedButtonAtIndex(ui::ActionSheet *sheet, int index)
{
    // Whatever the code does, the hold ends only when this call returns.
    auto keep = _self;
    // Read before the callback runs, since the callback may change or close the sheet.
    const QString title = sheet ? sheet->buttonTitleAtIndex(index) : QString();
    if (sheet && sheet->tag() == kClickBlockTag) {
        if (_clickBlock)
            _clickBlock(_p1, sheet, title, index);
    } else if (const auto it = _codes.constFind(index); it != _codes.constEnd() && *it) {
        // Copied because the code may add buttons to this sheet, and an insert into the hash could
        // invalidate the iterator and the stored function while it runs.
        const Code code = *it;
        code(_p1, _p2, title);
    }
    detachAndRelease();
}

void ZQActionSheet::actionSheetCancel(ui::ActionSheet *sheet)
{
    Q_UNUSED(sheet);
    auto keep = _self;
    detachAndRelease();
}

void ZQActionSheet::detachAndRelease()
{
    if (_actionSheet && _actionSheet->delegate() == this)
        _actionSheet->setDelegate(nullptr);
    _self.reset();
}
