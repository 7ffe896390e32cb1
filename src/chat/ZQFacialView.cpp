/*
 * Reads the bundled emoticon list, looks names up in it and shows its pictures as a paged grid of
 * tappable cells. The constructor loads pictures and texts into lists that share one index, and
 * loadFacialView must then be called to build the cells. Each cell carries that index as its tag,
 * by which a tap finds the picture and code for the delegate. The static lookups need no view and
 * serve other code, such as the emoticon row.
 */
#include "chat/ZQFacialView.h"

#include "sys/Bundle.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QFile>

namespace {

constexpr const char *kFacialViewLog = "chat";

// The value under `key` of the last entry whose display code occurs in `name`.
QString zqFacialViewLookup(const QString &name, const QString &key)
{
    QString found;
    if (name.isEmpty())
        return found;
    // The list is read again on every lookup, so a caller in a loop pays for the file each time.
    const sys::ArrayPtr list = ZQFacialView::emojiList();
    for (qsizetype i = 0; i < list->count(); ++i) {
        const sys::DictionaryPtr entry = list->at(i).dictionary();
        if (!entry)
            continue;
        const QString code = entry->value(ZQFacialView::kDisplayCodeKey).toString();
        // An empty code would occur in every name.
        if (!code.isEmpty() && name.contains(code))
            found = entry->value(key).toString();
    }
    return found;
}

}  // namespace

// Never returns null: a missing or unreadable list comes back as an empty array, so callers can
// loop without a test.
sys::ArrayPtr ZQFacialView::emojiList()
{
    const QString path = sys::Bundle::pathForResource(kEmojiListName, QStringLiteral("plist"));
    if (path.isEmpty())
        return sys::Array::create(true);
    const sys::ArrayPtr list = sys::PropertyList::readFile(path).array();
    return list ? list : sys::Array::create(true);
}

QString ZQFacialView::imageUrlWithEmoji(const QString &name)
{
    return zqFacialViewLookup(name, kPngUrlKey);
}

QString ZQFacialView::imageNamedWithEmoji(const QString &name)
{
    return zqFacialViewLookup(name, kGifNameKey);
}

// An empty name, a missing resource and a file that cannot be opened all give a null image, which
// the constructor uses to leave the entry out.
ui::Image ZQFacialView::gifImageNamed(const QString &gifName)
{
    if (gifName.isEmpty())
        return ui::Image();
    const QString path = sys::Bundle::pathForResource(gifName, QString(), kGifFolder);
    if (path.isEmpty())
        return ui::Image();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ui::Image();
    // The GIFs are drawn at twice their size in points.
    return ui::Image::animatedFromData(file.readAll(), 2.0);
}

ZQFacialView::ZQFacialView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview)
{
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    const sys::ArrayPtr list = emojiList();
    for (qsizetype i = 0; i < list->count(); ++i) {
        const sys::DictionaryPtr entry = list->at(i).dictionary();
        if (!entry)
            continue;
        const QString code = entry->value(kDisplayCodeKey).toString();
        const QString gifName = entry->value(kGifNameKey).toString();
        const ui::Image face = gifImageNamed(gifName);
        // The grid keeps one picture per emoticon: an entry without its GIF is left out
        // rather than shown blank.
        if (code.isEmpty() || face.isNull()) {
            sys::logWarning(kFacialViewLog, "emoticon left out, no picture: %@", gifName);
            continue;
        }
        // The three lists must grow together, since selected() and loadFacialView read them with
        // one index.
        _faces.append(face);
        _emojiTexts.append(code);
        _emojiTitles.append(code);
    }
}

// Rebuilds all cells from the loaded faces; both arguments are ignored and the view's own frame
// sets the sizes. Old cells are deleted first, so it can be called again, for instance after the
// frame has changed.
void ZQFacialView::loadFacialView(int page, const ui::Size &size)
{
    Q_UNUSED(page);
    Q_UNUSED(size);
    for (ui::View *cell : std::as_const(_cells))
        delete cell;
    _cells.clear();
    const double width = frame().width();
    const double height = frame().height();
    const qsizetype count = _faces.size();
    // Rounds up, so a partly filled last page counts: if kPerPage were 8, 9 faces would give (9 +
    // 7) / 8 = 2 pages. No faces give no pages.
    const qsizetype pages = (count + kPerPage - 1) / kPerPage;
    setContentSize(ui::Size(double(pages) * width, height));
    const double cellWidth = width / kColumns;
    const double cellHeight = height / 2;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype onPage = i / kPerPage;
        const qsizetype row = (i % kPerPage) / kColumns;
        // Taken from the overall index, which is right only while kPerPage is a multiple of
        // kColumns. Otherwise a new page would not start in column 0.
        const qsizetype column = i % kColumns;
        auto *cell = new ui::View(ui::Rect(double(column) * cellWidth + double(onPage) * width,
                                      double(row) * cellHeight, cellWidth, cellHeight),
            this);
        cell->setBackgroundColor(ui::Color::clear());
        // selected() reads the tag back as the index into the face lists.
        cell->setTag(int(i));
        auto *face = new ui::ImageView(_faces.at(i), cell);
        face->setFrame(ui::Rect((cellWidth - kFaceSide) / 2, 0, kFaceSide, kFaceSide));
        auto *title = new ui::Label(
            ui::Rect(0, kFaceSide, cellWidth, std::max(0.0, cellHeight - kFaceSide)), cell);
        title->setFont(ui::Font::system(14));
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setText(_emojiTitles.at(i));
        auto *tap = new ui::TapGesture(cell);
        tap->addTarget(this, [this](ui::GestureRecognizer *g) { selected(g); });
        cell->addGestureRecognizer(tap);
        _cells.append(cell);
    }
}

void ZQFacialView::selected(ui::GestureRecognizer *tap)
{
    // Reports only a recognised tap, so other gesture states do not pass an emoticon on.
    if (!tap || !tap->view() || tap->state() != ui::GestureRecognizer::kRecognized)
        return;
    const int index = tap->view()->tag();
    if (index < 0 || index >= _faces.size())
        return;
    if (_facialDelegateContext && _facialDelegate)
        _facialDelegate->selectThenSendImage(_faces.at(index), _emojiTexts.at(index));
}

// The context stands for the delegate's lifetime: a tap is passed on only while both are set.
void ZQFacialView::setFacialDelegate(ZQFacialViewDelegate *delegate, QObject *context)
{
    _facialDelegate = delegate;
    _facialDelegateContext = context;
}

ui::View *ZQFacialView::cellAt(int index) const
{
    // An index outside the built cells gives null, as does any index before loadFacialView has
    // run.
    return index >= 0 && index < _cells.size() ? _cells.at(index) : nullptr;
}
