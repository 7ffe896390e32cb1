/*
 * Presents a multi-line text view on top of a QTextEdit that never sees the mouse. Keys,
 * input-method events and focus changes reach the inner editor, which passes them to _input;
 * touches reach the view itself, which scrolls, opens links, places the caret or shows the edit
 * menu. The view hands itself to _input and supplies the delegate's answers and the method that
 * writes into the document. Appearance is kept in fields and pushed to the editor by applyLooks,
 * while redetect keeps link styling in step with the text. Both must run again after the text is
 * replaced.
 */
#include "ui/TextView.h"

#include "sys/Pasteboard.h"
#include "ui/Application.h"
#include "ui/EditMenu.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>

namespace ui {

namespace {
// The platform pads each line fragment by this much on both sides.
constexpr double kLinePadding = 5;
// Vertical travel below this many points still counts as a tap.
constexpr double kDragSlop = 6;
}  // namespace

// The Qt text edit inside a text view; every change goes through the view's rules.
class TextEditor : public QTextEdit {
public:
    explicit TextEditor(TextView *view) : QTextEdit(view), _view(view)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        // Both the editor and its viewport must let the mouse through, as the viewport is a widget
        // of its own. The view's touch methods then decide what a tap or drag does.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        setContextMenuPolicy(Qt::NoContextMenu);
        // The bars are only hidden: the vertical one still holds the scroll position that
        // contentOffset reads.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // QTextEdit's built-in undo would change the text without passing through _input.
        setUndoRedoEnabled(false);
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::transparent);
        setPalette(p);
        viewport()->setAutoFillBackground(false);
        // Qt's default margin would add to the insets that applyLooks sets on the root frame.
        document()->setDocumentMargin(0);
        // A child widget made after its window is on screen stays hidden until shown; it
        // follows its view's visibility from then on.
        show();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // A read-only view answers just the copy shortcut and drops every other key.
        if (isReadOnly()) {
            if (e->matches(QKeySequence::Copy))
                _view->copy();
            return;
        }
        // Return is handled before handleKey because its key text is "\r", which editForKey
        // refuses. The line break replaces the marked text or the selection, as typed text would.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            const TextEditState s = _view->_input.state();
            _view->_input.perform(
                TextEdit{s.marked ? *s.marked : s.selection, QStringLiteral("\n")});
            return;
        }
        if (!_view->_input.handleKey(*e))
            QTextEdit::keyPressEvent(e);
    }

    // The base class is left out on purpose: it would insert the committed text by itself, past
    // _input.
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        _view->_input.handleInputMethod(*e);
        e->accept();
    }

    void focusOutEvent(QFocusEvent *e) override
    {
        QTextEdit::focusOutEvent(e);
        _view->_input.handleFocusOut(*e);
    }

    void showEvent(QShowEvent *e) override
    {
        QTextEdit::showEvent(e);
        // Shown while the input itself is still being built: nothing is being edited yet.
        if (_view->_editor == this)
            _view->_input.refocus();
    }

private:
    TextView *_view;
};

TextView::TextView(const Rect &frame, View *superview)
    : View(frame, superview),
      _editor(new TextEditor(this)),
      _input(this, *this,
          {kTextDidBeginEditingNotification, kTextDidChangeNotification,
              kTextDidEndEditingNotification})
{
    setBackgroundColor(Color::whiteColor());
    // Selection changes are reported only during editing, so moving the selection of an idle view
    // stays silent.
    connect(_editor, &QTextEdit::selectionChanged, this, [this] {
        if (_delegate && _input.isEditing())
            _delegate->textViewDidChangeSelection(this);
    });
    applyLooks();
}

// Focus has to go while _input still exists. The editor is a child widget and is destroyed after
// the view's members, so a focus-out arriving then would reach a dead _input.
TextView::~TextView()
{
    _input.dropFocusForDestruction();
}

QString TextView::text() const
{
    return _editor->toPlainText();
}

void TextView::setText(const QString &text)
{
    // The marked range refers to the old text, so the composition ends before that text is
    // replaced.
    _input.unmark();
    _attributed.reset();
    _editor->setPlainText(text);
    // setPlainText rebuilds the document along with its root frame, so the margins have to be
    // applied again.
    applyLooks();
    redetect();
}

void TextView::setAttributedText(const std::optional<AttributedString> &text)
{
    // setText clears _attributed, so the new value is stored after it. No value leaves the view
    // empty.
    setText(text ? text->text() : QString());
    _attributed = text;
    if (!text)
        return;
    // Colours and fonts of the runs are carried over; the rest of the attributes draw as
    // plain text in an editable view.
    for (const AttributedString::Run &run : text->runs()) {
        QTextCursor c(_editor->document());
        c.setPosition(run.start);
        c.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        if (run.attributes.font)
            f.setFont(run.attributes.font->qfont());
        if (run.attributes.color)
            f.setForeground(run.attributes.color->toQColor());
        if (run.attributes.underline)
            f.setFontUnderline(*run.attributes.underline);
        // Merging changes only the properties set above; a run without a colour or font keeps the
        // view's own.
        c.mergeCharFormat(f);
    }
    // The runs may have coloured over detected links, so link styling is laid on again, last.
    redetect();
}

void TextView::setFont(const Font &font)
{
    _font = font;
    applyLooks();
}

void TextView::setTextColor(const Color &color)
{
    _textColor = color;
    applyLooks();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    _alignment = alignment;
    applyLooks();
}

void TextView::setEditable(bool on)
{
    _editable = on;
    // Editing ends while the editor still accepts input; applyLooks then makes it read-only.
    if (!on && _input.isEditing())
        resignFirstResponder();
    applyLooks();
    // Links are detected only in a view that is not editable, so this switch adds or removes them.
    redetect();
}

void TextView::setSelectable(bool on)
{
    _selectable = on;
    applyLooks();
}

// Affects dragging alone; setContentOffset and scrollRangeToVisible still move the text.
void TextView::setScrollEnabled(bool on)
{
    _scrollEnabled = on;
}

void TextView::setTextContainerInset(const EdgeInsets &inset)
{
    _inset = inset;
    applyLooks();
}

void TextView::setDataDetectorTypes(int types)
{
    _detectorTypes = types;
    redetect();
}

void TextView::setLinkColor(const Color &color)
{
    _linkColor = color;
    redetect();
}

void TextView::setLinkHandler(QObject *context, std::function<void(const QUrl &)> handler)
{
    _linkContext = context;
    _linkHandler = std::move(handler);
}

// Pushes every stored look to the editor. It can be called at any time and as often as needed, so
// each setter stores its value and calls this.
void TextView::applyLooks()
{
    _editor->setReadOnly(!_editable);
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    if (_editable)
        flags = Qt::TextEditorInteraction;
    else if (_selectable)
        flags = Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse;
    // setReadOnly picks interaction flags of its own, so the flags wanted here must be set after
    // it.
    _editor->setTextInteractionFlags(flags);
    _editor->setFont(_font.qfont());
    _editor->document()->setDefaultFont(_font.qfont());
    QPalette p = _editor->palette();
    p.setColor(QPalette::Text, _textColor.toQColor());
    _editor->setPalette(p);
    QTextFrameFormat root = _editor->document()->rootFrame()->frameFormat();
    root.setTopMargin(_inset.top);
    root.setBottomMargin(_inset.bottom);
    // Insets become root frame margins, so they scroll with the text. A left inset of 8 gives a
    // margin of 13 with the line padding.
    root.setLeftMargin(_inset.left + kLinePadding);
    root.setRightMargin(_inset.right + kLinePadding);
    _editor->document()->rootFrame()->setFrameFormat(root);
    QTextOption option = _editor->document()->defaultTextOption();
    switch (_alignment) {
    case TextAlignment::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case TextAlignment::Right:
        option.setAlignment(Qt::AlignRight);
        break;
    case TextAlignment::Justified:
        option.setAlignment(Qt::AlignJustify);
        break;
    default:
        option.setAlignment(Qt::AlignLeft);
        break;
    }
    // Lines break between words where possible, and inside a word too long for the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _editor->document()->setDefaultTextOption(option);
}

// Recomputes the links and restyles the text. Old matches go back to the plain look before new
// ones are styled, so a range that is no longer a link loses its colour and underline. In an
// editable view the new list is empty and only the first step has an effect.
void TextView::redetect()
{
    const bool detect = !_editable && _detectorTypes != DataDetector::kNone;
    const QList<DataDetector::Match> old = _detected;
    _detected
        = detect ? DataDetector::detect(text(), _detectorTypes) : QList<DataDetector::Match>();
    QTextCursor c(_editor->document());
    for (const DataDetector::Match &m : old) {
        c.setPosition(m.range.location);
        c.setPosition(m.range.end(), QTextCursor::KeepAnchor);
        QTextCharFormat plain;
        plain.setForeground(_textColor.toQColor());
        plain.setFontUnderline(false);
        c.mergeCharFormat(plain);
    }
    for (const DataDetector::Match &m : _detected) {
        c.setPosition(m.range.location);
        c.setPosition(m.range.end(), QTextCursor::KeepAnchor);
        QTextCharFormat link;
        link.setForeground(_linkColor.toQColor());
        link.setFontUnderline(true);
        c.mergeCharFormat(link);
    }
}

std::optional<DataDetector::Match> TextView::itemAt(const Point &p) const
{
    // The touch is in view coordinates, while the layout counts from the top of the document, so
    // the scroll offset is added.
    const QPointF docPoint = p + contentOffset();
    const int pos = _editor->document()->documentLayout()->hitTest(docPoint, Qt::ExactHit);
    if (pos < 0)
        return std::nullopt;
    // The end is exclusive: a match at location 4 with length 3 covers positions 4, 5 and 6.
    for (const DataDetector::Match &m : _detected)
        if (pos >= m.range.location && pos < m.range.end())
            return m;
    return std::nullopt;
}

void TextView::setInputView(View *view)
{
    _input.setInputView(view);
}

void TextView::setInputAccessoryView(View *view)
{
    _input.setAccessoryView(view);
}

bool TextView::becomeFirstResponder()
{
    return _input.begin();
}

bool TextView::resignFirstResponder()
{
    return _input.end();
}

// Without a delegate the answer is yes, here and in the other two questions,
// delegateShouldEndEditing and delegateShouldChange.
bool TextView::delegateShouldBeginEditing()
{
    return !_delegate || _delegate->textViewShouldBeginEditing(this);
}

void TextView::delegateDidBeginEditing()
{
    if (_delegate)
        _delegate->textViewDidBeginEditing(this);
}

bool TextView::delegateShouldEndEditing()
{
    return !_delegate || _delegate->textViewShouldEndEditing(this);
}

void TextView::delegateDidEndEditing()
{
    if (_delegate)
        _delegate->textViewDidEndEditing(this);
}

bool TextView::delegateShouldChange(const TextRange &range, const QString &replacement)
{
    return !_delegate || _delegate->shouldChangeTextInRange(this, range, replacement);
}

// The edit menu does not outlive the editing session.
void TextView::editingStateChanged()
{
    if (!_input.isEditing())
        EditMenu::hide();
}

void TextView::textDidChange()
{
    if (_delegate)
        _delegate->textViewDidChange(this);
}

// Start and end are in text order whichever way the selection was made; with no selection this is
// the caret with length 0.
TextRange TextView::selectedRange() const
{
    const QTextCursor c = _editor->textCursor();
    return TextRange{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

// Clamps instead of failing: with 5 units of text, {3, 10} selects 3 to 5 and {9, 2} puts the
// caret at 5.
void TextView::setSelectedRange(const TextRange &range)
{
    const int size = int(text().size());
    const int start = qBound(0, range.location, size);
    const int end = qBound(start, range.end(), size);
    QTextCursor c(_editor->document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    _editor->setTextCursor(c);
}

QString TextView::textInputModePrimaryLanguage() const
{
    return TextInputMode::currentPrimaryLanguage();
}

void TextView::unmarkText()
{
    _input.unmark();
}

// Writes straight into the document without asking the delegate, and expects a range inside the
// text. The caret ends up after the new text: replacing {2, 3} with "ab" leaves it at 4.
void TextView::replaceInEditor(const TextRange &range, const QString &text)
{
    _attributed.reset();
    QTextCursor c(_editor->document());
    c.setPosition(range.location);
    c.setPosition(range.end(), QTextCursor::KeepAnchor);
    c.insertText(text);
    c.setPosition(range.location + int(text.size()));
    _editor->setTextCursor(c);
    _editor->ensureCursorVisible();
}

// Goes to _input, as typed keys do, unlike setText, which writes to the editor directly.
bool TextView::insertText(const QString &text)
{
    return _input.insertText(text);
}

bool TextView::deleteBackward()
{
    return _input.deleteBackward();
}

QString TextView::selectedTextForCopy() const
{
    // Qt separates paragraphs in selected text with U+2029; other programs expect a line feed.
    return _editor->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TextView::copy()
{
    _input.copy();
}

bool TextView::cut()
{
    return _input.cut();
}

bool TextView::paste()
{
    return _input.paste();
}

void TextView::selectAll()
{
    if (_selectable || _editable)
        _editor->selectAll();
}

// The items depend on the state: a selection offers Copy, and Cut if editable; no selection offers
// Select and Select All if there is text to select. Paste needs an editable view and a string on
// the pasteboard. The list can be empty.
QStringList TextView::editMenuItems() const
{
    QStringList items;
    const bool selection = selectedRange().length > 0;
    if (selection) {
        if (_editable)
            items << kMenuCut;
        items << kMenuCopy;
    } else if (!text().isEmpty() && (_editable || _selectable)) {
        items << kMenuSelect << kMenuSelectAll;
    }
    if (_editable && sys::Pasteboard::hasString())
        items << kMenuPaste;
    return items;
}

void TextView::showEditMenu()
{
    // cursorRect is relative to the editor's viewport, which fills the view, so it serves as view
    // coordinates.
    const QRect caret = _editor->cursorRect();
    EditMenu::show(this, Rect(caret), editMenuItems(), this,
        [this](const QString &item) { performMenuItem(item); });
}

// Items are told apart by title, so these comparisons must use the same constants as
// editMenuItems.
void TextView::performMenuItem(const QString &item)
{
    if (item == kMenuCopy) {
        copy();
    } else if (item == kMenuCut) {
        cut();
    } else if (item == kMenuPaste) {
        paste();
    } else if (item == kMenuSelectAll) {
        selectAll();
    } else if (item == kMenuSelect) {
        QTextCursor c = _editor->textCursor();
        c.select(QTextCursor::WordUnderCursor);
        _editor->setTextCursor(c);
    }
}

Size TextView::contentSize() const
{
    // The editor lays its document out lazily; a copy measures the text as it stands now.
    return Size(width(), sizeThatFits(Size(width(), 0)).height());
}

Point TextView::contentOffset() const
{
    return Point(0, _editor->verticalScrollBar()->value());
}

// Scrolls vertically only, in whole pixels. The scroll bar limits the value to its range, so -5
// becomes 0.
void TextView::setContentOffset(const Point &offset)
{
    _editor->verticalScrollBar()->setValue(int(std::lround(offset.y())));
}

// Qt scrolls only to the cursor, so the cursor visits the end of the range and is then put back
// with its selection. For a range taller than the view, it is the end that shows.
void TextView::scrollRangeToVisible(const TextRange &range)
{
    QTextCursor c(_editor->document());
    c.setPosition(qBound(0, range.end(), int(text().size())));
    const QTextCursor keep = _editor->textCursor();
    _editor->setTextCursor(c);
    _editor->ensureCursorVisible();
    _editor->setTextCursor(keep);
}

QWidget *TextView::editorWidget() const
{
    return _editor;
}

void TextView::layoutSubviews()
{
    View::layoutSubviews();
    _editor->setGeometry(bounds().toRect());
    _editor->document()->setTextWidth(width());
}

// Measures a copy, because setting a width on the live document would lay out the visible text
// again. A width of zero or less means the view's current width, and the height is rounded up so
// the last line is not cut.
Size TextView::sizeThatFits(const Size &size) const
{
    QTextDocument *doc = _editor->document()->clone();
    doc->setTextWidth(size.width() > 0 ? size.width() : width());
    const Size s(size.width() > 0 ? size.width() : width(), std::ceil(doc->size().height()));
    delete doc;
    return s;
}

// Gives the nearest position even for a point beside the text, unlike itemAt, which needs an exact
// hit. cursorForPosition takes the scrolling into account, so no offset is added here.
int TextView::positionAt(const Point &p) const
{
    return _editor->cursorForPosition(p.toPoint()).position();
}

void TextView::touchesBegan(const Touch &touch)
{
    _dragStart = touch.locationIn(this);
    _offsetAtStart = contentOffset();
    _dragged = false;
}

void TextView::touchesMoved(const Touch &touch)
{
    const Point p = touch.locationIn(this);
    // Once the slop is crossed the touch stays a drag, even if the finger comes back to where it
    // started.
    if (!_dragged && std::abs(p.y() - _dragStart.y()) < kDragSlop)
        return;
    _dragged = true;
    // The text follows the finger: from offset 50, a drag from y 200 up to 180 gives offset 70.
    if (_scrollEnabled)
        setContentOffset(Point(0, _offsetAtStart.y() - (p.y() - _dragStart.y())));
}

void TextView::touchesEnded(const Touch &touch)
{
    // A drag is never a tap, even when scrolling is disabled.
    if (_dragged)
        return;
    const Point p = touch.locationIn(this);
    EditMenu::hide();
    if (auto item = itemAt(p)) {
        // The delegate may destroy the view while answering, so the view is checked before any
        // member is used again. The item is a local copy and stays valid.
        QPointer<TextView> self(this);
        const bool open
            = !_delegate || _delegate->shouldInteractWithUrl(this, item->url, item->range);
        if (!self || !open)
            return;
        // A handler replaces the default opening altogether: if its context is gone, the tap does
        // nothing.
        if (_linkHandler && _linkContext)
            _linkHandler(item->url);
        else if (!_linkHandler)
            Application::shared().openUrl(item->url);
        return;
    }
    if (!_editable)
        return;
    // A tap in a view already being edited only takes the focus back. Otherwise editing has to
    // begin first, and a refusal ends the tap.
    if (_input.isEditing())
        _input.refocus();
    else if (!becomeFirstResponder())
        return;
    // A double tap opens the menu and returns before the caret is moved, so the current selection
    // stays available to Cut and Copy.
    if (touch.tapCount >= 2) {
        showEditMenu();
        return;
    }
    // A cursor set without an anchor also clears any selection.
    QTextCursor c(_editor->document());
    c.setPosition(positionAt(p));
    _editor->setTextCursor(c);
}

}  // namespace ui
