/*
 * Turns key presses and input-method events into text edits, and keeps one window that shows
 * custom views where the keyboard would be. The edit rules are pure functions: they read a
 * TextEditState and return the range to replace with its new text, or nothing, and applyEdit
 * produces the resulting string. The caller has to keep that state's ranges inside its text. The
 * window side works on a single static HostState: show first detaches what was hosted, and hide
 * acts only for the owner that showed last. The keyboard language is likewise one static value for
 * the whole process.
 */
#include "ui/TextInput.h"

#include "ui/Screen.h"
#include "ui/Window.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>

namespace ui {

namespace {

// Empty until setCurrentPrimaryLanguage is called; while it is empty, the system locale decides
// the language.
std::optional<QString> &languageOverride()
{
    static std::optional<QString> language;
    return language;
}

// The range a typed or composed text replaces: the marked text while composing, else the
// selection (or the empty range at the caret).
TextRange targetRange(const TextEditState &state)
{
    return state.marked ? *state.marked : state.selection;
}

// UTF-16 units to delete before pos. A surrogate pair goes as a whole, since half of one is not
// valid text: with "a" and an emoji, pos 3 gives 2, pos 1 gives 1 and pos 0 gives 0.
int previousCharacterLength(const QString &text, int pos)
{
    if (pos >= 2 && text.at(pos - 1).isLowSurrogate() && text.at(pos - 2).isHighSurrogate())
        return 2;
    return pos > 0 ? 1 : 0;
}

int nextCharacterLength(const QString &text, int pos)
{
    if (pos + 1 < text.size() && text.at(pos).isHighSurrogate()
        && text.at(pos + 1).isLowSurrogate())
        return 2;
    return pos < text.size() ? 1 : 0;
}

// The QPointers turn null when a view or the window is destroyed elsewhere. The owner is only
// compared, so it may outlive the object it names.
struct HostState {
    QPointer<Window> window;
    const void *owner = nullptr;
    QPointer<View> input;
    QPointer<View> accessory;
};

HostState &host()
{
    static HostState state;
    return state;
}

void detachHosted()
{
    HostState &h = host();
    // A view that has since been moved to another parent is left where it is.
    for (View *v : {h.input.data(), h.accessory.data()})
        if (v && h.window && v->superview() == h.window)
            v->removeFromSuperview();
    h.input = nullptr;
    h.accessory = nullptr;
    h.owner = nullptr;
    if (h.window)
        h.window->setHidden(true);
}

}  // namespace

QString TextInputMode::currentPrimaryLanguage()
{
    if (languageOverride())
        return *languageOverride();
    return QLocale::system().language() == QLocale::Chinese ? QStringLiteral("zh-Hans")
                                                            : QStringLiteral("en-US");
}

// Once set, the value wins over the locale for the rest of the process; the class offers no way to
// clear it.
void TextInputMode::setCurrentPrimaryLanguage(const QString &language)
{
    languageOverride() = language;
}

std::optional<TextEdit> editForKey(const QKeyEvent &event, const TextEditState &state)
{
    const TextRange sel = state.selection;
    if (event.key() == Qt::Key_Backspace) {
        if (sel.length > 0)
            return TextEdit{sel, QString()};
        const int n = previousCharacterLength(state.text, sel.location);
        if (n == 0)
            return std::nullopt;
        return TextEdit{TextRange{sel.location - n, n}, QString()};
    }
    if (event.key() == Qt::Key_Delete) {
        if (sel.length > 0)
            return TextEdit{sel, QString()};
        const int n = nextCharacterLength(state.text, sel.location);
        if (n == 0)
            return std::nullopt;
        return TextEdit{TextRange{sel.location, n}, QString()};
    }
    // Shortcuts are not typing. Shift is missing from the test because it takes part in ordinary
    // text.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return std::nullopt;
    const QString typed = event.text();
    if (typed.isEmpty())
        return std::nullopt;
    // Other control characters reject the whole text. That includes the "\r" Qt reports for
    // Return, so an input that accepts line breaks has to handle that key itself.
    for (QChar c : typed)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\t')
            return std::nullopt;
    return TextEdit{targetRange(state), typed};
}

std::optional<TextEdit> editForInputMethod(
    const QInputMethodEvent &event, const TextEditState &state)
{
    TextRange range = targetRange(state);
    // A replacement the input method asks for applies around the caret when nothing is marked.
    if (!state.marked && event.replacementLength() > 0) {
        // The start is relative to the caret. With 5 units of text, the caret at 5, start -2 and
        // length 2, the range becomes {3, 2}; both ends are held inside the text.
        const int start
            = qBound(0, range.location + event.replacementStart(), int(state.text.size()));
        const int length = qMin(event.replacementLength(), int(state.text.size()) - start);
        range = TextRange{start, length};
    }
    const QString commit = event.commitString();
    const QString preedit = event.preeditString();
    // An empty pre-edit while text is marked also lands here: the marked text is replaced by
    // nothing and the composition ends.
    if (!commit.isEmpty() || (state.marked && preedit.isEmpty()))
        return TextEdit{range, commit, false, state.marked.has_value()};
    if (!preedit.isEmpty())
        return TextEdit{range, preedit, true, false};
    if (range.length > 0)
        return TextEdit{range, QString()};
    return std::nullopt;
}

QString applyEdit(const QString &text, const TextEdit &edit)
{
    QString out = text;
    out.replace(edit.range.location, edit.range.length, edit.replacement);
    return out;
}

void InputViewHost::show(const void *owner, View *inputView, View *accessoryView)
{
    HostState &h = host();
    detachHosted();
    if (!inputView && !accessoryView)
        return;
    if (!h.window) {
        h.window = new Window();
        h.window->setWindowLevel(kWindowLevel);
        h.window->setObjectName(QStringLiteral("InputViewHost"));
        h.window->setBackgroundColor(Color::clear());
    }
    const Size screen = Screen::size();
    // An input view without a height of its own gets the keyboard's. On a screen 800 high, an
    // accessory of 44 and an input of 216 give a window at y 540, with the input starting at 44
    // inside it.
    const double inputHeight = inputView
        ? (inputView->height() > 0 ? inputView->height() : Screen::keyboardHeight())
        : 0;
    const double accessoryHeight = accessoryView ? accessoryView->height() : 0;
    const double total = inputHeight + accessoryHeight;
    h.window->setFrame(Rect(0, screen.height() - total, screen.width(), total));
    if (accessoryView) {
        h.window->addSubview(accessoryView);
        accessoryView->setFrame(Rect(0, 0, screen.width(), accessoryHeight));
    }
    if (inputView) {
        h.window->addSubview(inputView);
        inputView->setFrame(Rect(0, accessoryHeight, screen.width(), inputHeight));
    }
    h.owner = owner;
    h.input = inputView;
    h.accessory = accessoryView;
    h.window->setHidden(false);
    Screen::shared().restackWindows();
}

void InputViewHost::hide(const void *owner)
{
    HostState &h = host();
    // A late hide from an earlier input must not take down the views of the one that replaced it.
    if (h.owner != owner)
        return;
    // Detaching comes before the window is deleted, because a window destroys the children it
    // still has.
    detachHosted();
    // A hidden host would still count among the application's windows, and the last of them
    // (where window toasts and spinners go) would be this invisible one. The next show makes
    // a new host.
    if (QPointer<Window> window = h.window) {
        // deleteLater waits for the event loop, so the pointer is cleared now; a show in between
        // then builds a new window instead of reusing a dying one.
        h.window = nullptr;
        window->setParent(nullptr);
        window->deleteLater();
    }
}

bool InputViewHost::isShowing(const View *view)
{
    const HostState &h = host();
    // Without the null check, a null view would match an empty input or accessory slot.
    return view && h.window && !h.window->isHidden() && (h.input == view || h.accessory == view);
}

}  // namespace ui
