/*
 * Stores styled text as a string plus an ordered list of attribute runs, and turns it into
 * positioned lines that can be measured and painted with Qt. The layout's constructor does the
 * work at once, paragraph by paragraph; later calls read the stored result. A paragraph is split
 * into uniformly styled segments and becomes a Piece owning a QTextLayout. Accepted lines go into
 * _lines, and _refs holds at the same index the piece and line to paint. When a truncating mode
 * runs out of room, the last line is shortened by trial measuring and redirected to a new piece.
 */
#include "ui/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <set>

namespace ui {

namespace {
const QChar kObjectReplacement(0xFFFC);
const QChar kNoBreakSpace(0x00A0);
const QString kEllipsis(QChar(0x2026));
}  // namespace

void TextAttributes::mergeFrom(const TextAttributes &over)
{
    if (over.font)
        font = over.font;
    if (over.color)
        color = over.color;
    if (over.backgroundColor)
        backgroundColor = over.backgroundColor;
    if (over.underline)
        underline = over.underline;
    if (over.strikethrough)
        strikethrough = over.strikethrough;
    if (over.baselineOffset)
        baselineOffset = over.baselineOffset;
    if (over.kern)
        kern = over.kern;
    if (over.paragraph)
        paragraph = over.paragraph;
    // The bounds have no unset state, so they travel with the image; merged on their own, a run
    // that sets just a colour would wipe the bounds of an earlier attachment.
    if (over.attachment) {
        attachment = over.attachment;
        attachmentBounds = over.attachmentBounds;
    }
}

namespace {
// An HTML reader that resolves no resource: a display text must not reach files or the net.
class DisplayOnlyDocument final : public QTextDocument {
protected:
    // The base class would read local files named by the HTML. An invalid QVariant means no data,
    // and parsing goes on without the resource.
    QVariant loadResource(int type, const QUrl &name) override
    {
        Q_UNUSED(type);
        Q_UNUSED(name);
        return QVariant();
    }
};

// Tests go from heaviest to lightest, so a weight falls to the nearest step at or below it: above
// Bold gives Bold, under Medium gives Regular.
Font::Weight weightOf(int qtWeight)
{
    if (qtWeight >= QFont::Bold)
        return Font::Weight::Bold;
    if (qtWeight >= QFont::DemiBold)
        return Font::Weight::Semibold;
    if (qtWeight >= QFont::Medium)
        return Font::Weight::Medium;
    return Font::Weight::Regular;
}
}  // namespace

// Walks the parsed blocks and appends each text fragment with a run of its own. Formatting that is
// not copied below, such as italics or alignment, is dropped.
AttributedString AttributedString::fromHtml(const QString &html)
{
    DisplayOnlyDocument doc;
    doc.setHtml(html);
    AttributedString out;
    const double defaultSize = Font().pointSize();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // The separator goes before each block but the first, so the last block adds no trailing
        // newline. TextLayout::build splits paragraphs at these.
        if (block != doc.begin())
            out.append(QStringLiteral("\n"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // Pictures are left out: their sources are never loaded.
            if (f.isImageFormat())
                continue;
            TextAttributes a;
            // fontPointSize() is 0 where the format sets no point size.
            const double size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize;
            a.font = Font::system(size, weightOf(f.fontWeight()));
            // Without a foreground brush the colour stays unset, so the layout's own colour
            // applies.
            if (f.foreground().style() != Qt::NoBrush)
                a.color = Color::fromQColor(f.foreground().color());
            if (f.fontUnderline())
                a.underline = true;
            if (f.fontStrikeOut())
                a.strikethrough = true;
            out.append(fragment.text(), a);
        }
    }
    return out;
}

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
    : _text(text)
{
    if (!text.isEmpty())
        _runs.push_back({0, int(text.size()), attributes});
}

AttributedString AttributedString::attachment(const Image &image, const Rect &bounds)
{
    TextAttributes a;
    a.attachment = image;
    // The default bounds rest the image on the baseline at its own size.
    a.attachmentBounds = bounds.isEmpty() ? Rect(Point(0, 0), image.size()) : bounds;
    return AttributedString(QString(kObjectReplacement), a);
}

void AttributedString::append(const AttributedString &other)
{
    // Taken before the text grows: runs of `other` count from its own start, so {0, 3} appended to
    // a 5-character string becomes {5, 3}.
    const int offset = length();
    _text += other._text;
    for (Run r : other._runs) {
        r.start += offset;
        _runs.push_back(r);
    }
}

void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    append(AttributedString(text, attributes));
}

// The new run goes last and so wins over earlier ones. The range is clamped to the text: on 10
// characters, start 8 with length 5 becomes {8, 2}, and start 12 adds nothing.
void AttributedString::addAttributes(int start, int length, const TextAttributes &attributes)
{
    start = std::clamp(start, 0, this->length());
    length = std::clamp(length, 0, this->length() - start);
    if (length > 0)
        _runs.push_back({start, length, attributes});
}

// Merges the covering runs in the order they were added, not by position, so a later run overrides
// field by field. An index outside the text gives attributes with nothing set.
TextAttributes AttributedString::attributesAt(int index) const
{
    TextAttributes a;
    for (const Run &r : _runs)
        if (index >= r.start && index < r.start + r.length)
            a.mergeFrom(r.attributes);
    return a;
}

// A negative or too large length means up to the end. Runs are clipped and rebased to the slice
// but keep their order, which decides the winner on overlap. In a 10-character string, mid(4, 6)
// turns a run {2, 5} into {0, 3}.
AttributedString AttributedString::mid(int start, int length) const
{
    start = std::clamp(start, 0, this->length());
    if (length < 0 || start + length > this->length())
        length = this->length() - start;
    AttributedString out;
    out._text = _text.mid(start, length);
    for (const Run &r : _runs) {
        const int s = std::max(r.start, start);
        const int e = std::min(r.start + r.length, start + length);
        if (e > s)
            out._runs.push_back({s - start, e - s, r.attributes});
    }
    return out;
}

AttributedString AttributedString::scaledFonts(double factor, const Font &defaultFont) const
{
    AttributedString out = *this;
    TextAttributes base;
    base.font = defaultFont.withSize(defaultFont.pointSize() * factor);
    // The scaled default goes in first, so it covers the whole text yet yields to runs with a font
    // of their own. The loop starts at 1 to avoid scaling it twice: at factor 0.5 a 20-point
    // default must become 10, not 5.
    out._runs.insert(out._runs.begin(), Run{0, length(), base});
    for (size_t i = 1; i < out._runs.size(); ++i) {
        auto &f = out._runs[i].attributes.font;
        if (f)
            f = f->withSize(f->pointSize() * factor);
    }
    return out;
}

// One paragraph, or one truncated line, laid out by Qt. `shown` matches the source character for
// character, so attachment positions and line ranges both count from the piece's own start.
struct TextLayout::Piece {
    QTextLayout layout;
    QString shown;
    struct Attachment {
        int pos;
        Image image;
        Rect bounds;
    };
    std::vector<Attachment> attachments;
};

namespace {

struct Segment {
    int start;
    int length;
    TextAttributes attrs;
};

// Cuts the text at each run's start and end, so attributes are constant within a segment and can
// be read at its first character. On 10 characters a lone run {3, 4} gives cuts 0, 3, 7, 10 and
// three segments. Empty text gives none.
std::vector<Segment> segments(const AttributedString &s, const TextLayout::Options &o)
{
    std::set<int> cuts{0, s.length()};
    for (const auto &r : s.runs()) {
        cuts.insert(r.start);
        cuts.insert(r.start + r.length);
    }
    std::vector<Segment> out;
    for (auto it = cuts.begin(); it != cuts.end(); ++it) {
        auto next = std::next(it);
        if (next == cuts.end() || *next > s.length())
            break;
        if (*next <= *it)
            continue;
        TextAttributes a;
        // These defaults ensure that each segment has a font and a colour; makePiece dereferences
        // both without a check.
        a.font = o.font;
        a.color = o.color;
        a.mergeFrom(s.attributesAt(*it));
        out.push_back({*it, *next - *it, a});
    }
    return out;
}

// Makes the text and formats of one piece: attachments become no-break spaces widened to the
// image by letter spacing, so lines break and measure around them.
std::unique_ptr<TextLayout::Piece> makePiece(
    const AttributedString &s, const TextLayout::Options &o, const QTextOption &option)
{
    auto piece = std::make_unique<TextLayout::Piece>();
    piece->shown = s.text();
    QList<QTextLayout::FormatRange> formats;
    for (const Segment &seg : segments(s, o)) {
        QTextCharFormat f;
        const QFont font = seg.attrs.font->qfont();
        f.setFont(font);
        f.setForeground(seg.attrs.color->toQColor());
        if (seg.attrs.backgroundColor)
            f.setBackground(seg.attrs.backgroundColor->toQColor());
        f.setFontUnderline(seg.attrs.underline.value_or(false));
        f.setFontStrikeOut(seg.attrs.strikethrough.value_or(false));
        if (seg.attrs.kern) {
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(*seg.attrs.kern);
        }
        if (seg.attrs.baselineOffset) {
            const double h = QFontMetricsF(font).height();
            // Qt takes this offset as a percentage of the font height: 3 points in a font 15 high
            // become 20.
            f.setBaselineOffset(h > 0 ? *seg.attrs.baselineOffset / h * 100.0 : 0);
        }
        if (seg.attrs.attachment) {
            const double space = QFontMetricsF(font).horizontalAdvance(kNoBreakSpace);
            // Each character of the segment shows the image once. The swap is one for one, so no
            // index shifts.
            for (int i = seg.start; i < seg.start + seg.length; ++i) {
                piece->shown[i] = kNoBreakSpace;
                piece->attachments.push_back(
                    {i, *seg.attrs.attachment, seg.attrs.attachmentBounds});
            }
            // Spacing adds to the space's own advance: for an image 20 wide and a space of 4, it
            // is 16. It replaces any kern set above.
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(seg.attrs.attachmentBounds.width() - space);
        }
        formats.append({seg.start, seg.length, f});
    }
    piece->layout.setText(piece->shown);
    // An empty paragraph has no formats, so its line takes its height from this font.
    piece->layout.setFont(o.font.qfont());
    piece->layout.setTextOption(option);
    piece->layout.setFormats(formats);
    return piece;
}

// Gives how far the tallest attachment on the line reaches above the baseline, or 0 without one.
// An image 20 high at y -4 reaches 16.
double attachmentHeight(const TextLayout::Piece &piece, const QTextLine &line)
{
    double h = 0;
    for (const auto &a : piece.attachments)
        if (a.pos >= line.textStart() && a.pos < line.textStart() + line.textLength())
            h = std::max(h, a.bounds.y() + a.bounds.height());
    return h;
}

double oneLineWidth(const AttributedString &s, const TextLayout::Options &o)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    auto piece = makePiece(s, o, option);
    piece->layout.beginLayout();
    QTextLine line = piece->layout.createLine();
    double w = 0;
    if (line.isValid()) {
        line.setLineWidth(kGreatestFinite);
        w = line.naturalTextWidth();
    }
    piece->layout.endLayout();
    return w;
}

// True when a cut before index `at` would part a surrogate pair: for a pair at 2 and 3, a cut at 3
// does and a cut at 2 does not.
bool splitsPair(const QString &text, int at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate();
}

// The longest head/middle/tail cut of `s` with an ellipsis that fits `width`.
AttributedString elide(
    const AttributedString &s, double width, LineBreak mode, const TextLayout::Options &o)
{
    if (oneLineWidth(s, o) <= width)
        return s;
    const int n = s.length();
    // Builds the shortened text from `keep` characters in total. In the middle mode the head gets
    // the odd one, so 5 become 3 and 2.
    auto build = [&](int keep) {
        int head = 0;
        int tail = 0;
        if (mode == LineBreak::TruncateHead)
            tail = keep;
        else if (mode == LineBreak::TruncateMiddle)
            head = (keep + 1) / 2, tail = keep / 2;
        else
            head = keep;
        // A side that would end in half a pair shrinks rather than grows, so no more than `keep`
        // characters remain.
        if (splitsPair(s.text(), head))
            --head;
        if (splitsPair(s.text(), n - tail))
            --tail;
        AttributedString out = s.mid(0, head);
        // The ellipsis is styled like the last character of the head or, without a head, the first
        // of the tail. With neither, max(tail, 1) picks the last character instead of an index
        // past the end.
        const int styleAt = head > 0 ? head - 1 : n - std::max(tail, 1);
        out.append(kEllipsis, s.attributesAt(styleAt));
        out.append(s.mid(n - tail, tail));
        return out;
    };
    int lo = 0;
    // The whole text was too wide, so at most n - 1 characters stay. The search relies on width
    // growing with the count. `mid` rounds up so that `lo = mid` makes progress: with lo 3 and hi
    // 4, rounding down would give 3 forever.
    int hi = n - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (oneLineWidth(build(mid), o) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // When lo is 0 this is the bare ellipsis, returned even if it is wider than `width`.
    return build(lo);
}

// Punctuation that closes what comes before it (a full stop, a comma, a closing bracket or
// quote): wrapping by character never lets it begin a line.
bool closesPreviousText(QChar c)
{
    static const QString kClosing = QStringLiteral("。，、．：；！？,.:;!?%…‥·ー々ゝゞヽヾ");
    const QChar::Category category = c.category();
    // The Unicode categories cover closing brackets and final quotes. Full stops and commas share
    // a category with opening marks such as the inverted question mark, so they must be listed.
    return category == QChar::Punctuation_Close || category == QChar::Punctuation_FinalQuote
        || kClosing.contains(c);
}

// A line of a character-wrapped paragraph that would leave closing punctuation to begin the
// next line gives up its own last character(s), which go down with it.
void keepClosingPunctuation(QTextLine &line, const QString &paragraph, double width)
{
    const int length = line.textLength();
    const int start = line.textStart();
    const int end = start + length;
    if (end >= paragraph.size() || !closesPreviousText(paragraph.at(end)))
        return;
    int shortened = length;
    // Steps back over closing marks at the line's end, so that they stay with the text they close.
    // For "AB)" before ".", the count goes from 3 to 2 here and to 1 below, leaving "A" and then
    // "B).".
    while (shortened > 1 && closesPreviousText(paragraph.at(start + shortened - 1)))
        --shortened;
    // The character before the punctuation goes down with it; a line that would keep nothing
    // stays as it is.
    --shortened;
    if (shortened >= 1 && shortened < length)
        line.setNumColumns(shortened, width);
}

}  // namespace

TextLayout::TextLayout(const AttributedString &text, const Options &options) : _options(options)
{
    build(text);
}

// Defined here because destroying the unique_ptr members needs the complete Piece type, which the
// header only declares.
TextLayout::~TextLayout() = default;

// Reports lines that were recut with an ellipsis. Lines dropped by the height or count limit in a
// wrapping mode do not count.
bool TextLayout::isTruncated() const
{
    return std::any_of(_lines.begin(), _lines.end(), [](const TextLine &l) { return l.truncated; });
}

void TextLayout::build(const AttributedString &text)
{
    const Options &o = _options;
    double y = 0;
    double maxWidth = 0;
    bool stopped = false;
    int paraStart = 0;
    const QString &all = text.text();
    // With `<=`, empty text and text ending in a newline get an empty last paragraph, which still
    // produces a line of normal height.
    while (!stopped && paraStart <= all.size()) {
        int paraEnd = int(all.indexOf(QLatin1Char('\n'), paraStart));
        if (paraEnd < 0)
            paraEnd = int(all.size());
        const AttributedString para = text.mid(paraStart, paraEnd - paraStart);
        // The paragraph's first character decides; a paragraph style that starts further in has no
        // effect.
        const ParagraphStyle style
            = text.attributesAt(paraStart).paragraph.value_or(ParagraphStyle());
        const LineBreak mode = o.lineBreak.value_or(style.lineBreak);
        const bool truncating = mode == LineBreak::TruncateHead || mode == LineBreak::TruncateTail
            || mode == LineBreak::TruncateMiddle;
        // A truncating mode still wraps when several lines are allowed, and then the last one is
        // cut. With a limit of one, the paragraph stays a single long line for elide to shorten.
        const bool wraps = !(mode == LineBreak::Clip || (truncating && o.numberOfLines == 1));
        QTextOption option;
        option.setWrapMode(!wraps             ? QTextOption::NoWrap
                : mode == LineBreak::CharWrap ? QTextOption::WrapAnywhere
                                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
        Qt::Alignment align = Qt::AlignLeft;
        switch (o.alignment.value_or(style.alignment)) {
        case TextAlignment::Center:
            align = Qt::AlignHCenter;
            break;
        case TextAlignment::Right:
            align = Qt::AlignRight;
            break;
        case TextAlignment::Justified:
            align = Qt::AlignJustify;
            break;
        default:
            break;
        }
        option.setAlignment(align);
        auto piece = makePiece(para, o, option);
        // The index this piece will have once it is moved into _pieces after the loop.
        const int pieceIndex = int(_pieces.size());
        QTextLayout &layout = piece->layout;
        layout.beginLayout();
        bool first = true;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            const double indent = first ? style.firstLineHeadIndent : 0;
            line.setLineWidth(std::max(0.0, o.width - indent));
            if (mode == LineBreak::CharWrap)
                keepClosingPunctuation(line, para.text(), std::max(0.0, o.width - indent));
            // Must be set before height() is read, because it adds the leading to that height.
            line.setLeadingIncluded(o.fontLeading);
            // An image grows the line upwards: reaching 30 above the baseline with a descent of 4
            // needs 34, even if the text alone takes 16.
            double h = std::max(line.height(), attachmentHeight(*piece, line) + line.descent());
            if (style.minimumLineHeight > 0)
                h = std::max(h, style.minimumLineHeight);
            // Applied after the minimum, so the maximum wins if the two conflict.
            if (style.maximumLineHeight > 0)
                h = std::min(h, style.maximumLineHeight);
            const double top = y + (_lines.empty() || first ? 0 : style.lineSpacing);
            // The very first line is kept even if it is taller than the box. The small tolerance
            // absorbs rounding in the summed heights.
            const bool overHeight = !_lines.empty() && top + h > o.height + 0.001;
            const bool overCount = o.numberOfLines > 0 && int(_lines.size()) >= o.numberOfLines;
            if (overHeight || overCount) {
                // The line just created stays in the QTextLayout but gets no entry in _refs, so it
                // is not drawn.
                stopped = true;
                break;
            }
            // Extra height goes above the text: with h 34 and a text line of 20, the line moves
            // down by 14.
            line.setPosition(QPointF(indent, top + (h - line.height())));
            TextLine tl;
            // Qt counts from the paragraph's start, while TextLine counts from the start of the
            // whole text.
            tl.start = paraStart + line.textStart();
            tl.length = line.textLength();
            tl.text = all.mid(tl.start, tl.length);
            tl.rect = Rect(indent, top, line.naturalTextWidth(), h);
            tl.baseline = top + (h - line.height()) + line.ascent();
            _lines.push_back(tl);
            _refs.push_back({pieceIndex, line.lineNumber()});
            y = top + h;
            first = false;
        }
        layout.endLayout();
        _pieces.push_back(std::move(piece));
        // A line that does not wrap may overflow its width, which truncation then cuts.
        const bool moreText = stopped || (!wraps && !_lines.empty());
        if (!_lines.empty() && moreText && (truncating || !wraps) && mode != LineBreak::Clip) {
            TextLine &last = _lines.back();
            int lastEnd = int(all.indexOf(QLatin1Char('\n'), last.start));
            if (lastEnd < 0)
                lastEnd = int(all.size());
            const LineBreak cut = truncating ? mode : LineBreak::TruncateTail;
            // Takes everything from the last line's start to the end of its paragraph, including
            // text that wrapped below it, so that head and middle cuts can show the paragraph's
            // real end.
            AttributedString rest = text.mid(last.start, lastEnd - last.start);
            AttributedString shown = elide(rest, o.width - last.rect.x(), cut, o);
            if (stopped && shown.text() == rest.text() && lastEnd < all.size()) {
                // A later paragraph is cut off: the last shown line still ends in an ellipsis.
                AttributedString marked = rest;
                // If the added ellipsis makes the line too wide, elide shortens the marked text
                // again. An empty line reads its attributes at index 0.
                marked.append(kEllipsis, rest.attributesAt(std::max(0, rest.length() - 1)));
                shown = elide(marked, o.width - last.rect.x(), cut, o);
            }
            QTextOption one = option;
            one.setWrapMode(QTextOption::NoWrap);
            auto cutPiece = makePiece(shown, o, one);
            cutPiece->layout.beginLayout();
            QTextLine line = cutPiece->layout.createLine();
            line.setLineWidth(std::max(0.0, o.width - last.rect.x()));
            line.setLeadingIncluded(o.fontLeading);
            // Keeps the baseline where it was, even if the shortened text has a different ascent.
            line.setPosition(QPointF(last.rect.x(), last.baseline - line.ascent()));
            cutPiece->layout.endLayout();
            last.text = shown.text();
            // The range covers the rest of the paragraph, hidden characters included, so it can
            // differ from the length of `text`.
            last.length = lastEnd - last.start;
            last.rect.setWidth(line.naturalTextWidth());
            last.truncated = shown.text() != rest.text();
            // The new piece has one line, number 0. The old piece stays in _pieces because earlier
            // lines may still refer to it.
            _refs.back() = {int(_pieces.size()), 0};
            _pieces.push_back(std::move(cutPiece));
        }
        if (!stopped)
            y += style.paragraphSpacing;
        if (paraEnd >= all.size())
            break;
        paraStart = paraEnd + 1;
    }
    for (const TextLine &l : _lines)
        maxWidth = std::max(maxWidth, l.rect.x() + l.rect.width());
    // Measured to the last line's bottom, so paragraph spacing after it is not counted. The width
    // is capped to the box but the height is not, as a first line may exceed it.
    double height = _lines.empty() ? 0 : _lines.back().rect.bottom();
    _used = Size(std::min(maxWidth, o.width), height);
}

// Relies on _lines and _refs having the same length and order.
void TextLayout::draw(QPainter &painter, const Point &origin) const
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < _lines.size(); ++i) {
        const auto &[pieceIndex, lineNumber] = _refs[i];
        const Piece &piece = *_pieces[size_t(pieceIndex)];
        const QTextLine line = piece.layout.lineAt(lineNumber);
        line.draw(&painter, origin);
        for (const auto &a : piece.attachments) {
            if (a.pos < line.textStart() || a.pos >= line.textStart() + line.textLength())
                continue;
            const double x = origin.x() + line.cursorToX(a.pos);
            // Bounds run upwards from the baseline while the painter's y runs down, hence the
            // subtraction: with the baseline at 40, y -4 and height 20, the image spans 24 to 44.
            const double baseline = origin.y() + line.y() + line.ascent();
            a.image.draw(painter,
                Rect(x + a.bounds.x(), baseline - a.bounds.y() - a.bounds.height(),
                    a.bounds.width(), a.bounds.height()));
        }
    }
    painter.restore();
}

Size boundingSize(
    const QString &text, const Font &font, const Size &box, int options, LineBreak lineBreak)
{
    TextLayout::Options o;
    o.font = font;
    o.lineBreak = lineBreak;
    o.fontLeading = options & kUsesFontLeading;
    if (options & kUsesLineFragmentOrigin) {
        o.width = box.width();
        o.height = box.height();
    } else {
        // Here `box` is ignored and Clip replaces the caller's mode. With the limit of one line,
        // text after the first newline is not measured.
        o.numberOfLines = 1;
        o.lineBreak = LineBreak::Clip;
    }
    return TextLayout(AttributedString(text), o).usedSize();
}

// In many-line mode lineBreak stays unset, so each paragraph's own style decides how it wraps.
Size boundingSize(const AttributedString &text, const Size &box, int options)
{
    TextLayout::Options o;
    o.fontLeading = options & kUsesFontLeading;
    if (options & kUsesLineFragmentOrigin) {
        o.width = box.width();
        o.height = box.height();
    } else {
        o.numberOfLines = 1;
        o.lineBreak = LineBreak::Clip;
    }
    return TextLayout(text, o).usedSize();
}

Size singleLineSize(const QString &text, const Font &font)
{
    return boundingSize(text, font, Size(kGreatestFinite, kGreatestFinite), 0);
}

double lineWidth(const QString &text, const Font &font)
{
    return singleLineSize(text, font).width();
}

// With no height or count limit, no line is dropped or given an ellipsis, whatever the mode.
// Newlines are not part of the results, and a blank paragraph gives an empty string.
QStringList splitLines(const QString &text, const Font &font, double width, LineBreak lineBreak)
{
    TextLayout::Options o;
    o.font = font;
    o.width = width;
    o.lineBreak = lineBreak;
    QStringList out;
    const TextLayout layout(AttributedString(text), o);
    for (const TextLine &l : layout.lines())
        out << l.text;
    return out;
}

}  // namespace ui
