// Attributed text (runs of attributes over a string) and the text layout that measures and draws
// it.
#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace ui {

enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Natural, Left, Center, Right, Justified };

struct ParagraphStyle {
    double lineSpacing = 0;  // added between lines of a paragraph
    double paragraphSpacing = 0;  // added after a paragraph
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double firstLineHeadIndent = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreak lineBreak = LineBreak::WordWrap;
    bool operator==(const ParagraphStyle &) const = default;
};

// Attributes of a run; unset fields fall back to earlier runs or the defaults of the drawer.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<double> baselineOffset;  // points, upwards
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraph;
    // An inline image stands for one object-replacement character; bounds in points, y upwards
    // from the baseline.
    std::optional<Image> attachment;
    Rect attachmentBounds;

    void mergeFrom(const TextAttributes &over);
    bool operator==(const TextAttributes &) const = default;
};

// A string with runs of attributes; later runs override earlier ones where they overlap.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextAttributes attributes;
        bool operator==(const Run &) const = default;
    };

    AttributedString() = default;
    AttributedString(const QString &text, const TextAttributes &attributes = {});
    // Display text read from HTML: the text with its fonts, colours and underlines; nothing
    // the HTML names (images, style sheets, links) is loaded or followed.
    static AttributedString fromHtml(const QString &html);
    // An inline image as one character.
    static AttributedString attachment(const Image &image, const Rect &bounds = Rect());

    const QString &text() const { return _text; }
    int length() const { return int(_text.size()); }
    bool isEmpty() const { return _text.isEmpty(); }
    const std::vector<Run> &runs() const { return _runs; }

    void append(const AttributedString &other);
    void append(const QString &text, const TextAttributes &attributes = {});
    void addAttributes(int start, int length, const TextAttributes &attributes);
    TextAttributes attributesAt(int index) const;
    AttributedString mid(int start, int length = -1) const;
    // Every font scaled by `factor` (what shrinking to fit draws with).
    AttributedString scaledFonts(double factor, const Font &defaultFont) const;
    bool operator==(const AttributedString &) const = default;

private:
    QString _text;
    std::vector<Run> _runs;
};

// Options of measuring; the platform's "uses line fragment origin" lays out many lines.
enum TextOption {
    kUsesLineFragmentOrigin = 1,
    kUsesFontLeading = 2,
    kTruncatesLastVisibleLine = 4
};

// One laid-out line: the range of the original text it shows and where it sits.
struct TextLine {
    int start = 0;
    int length = 0;
    QString text;  // shown text, with an ellipsis when truncated
    Rect rect;  // in the layout's coordinates
    double baseline = 0;
    bool truncated = false;
};

// Lays an attributed string out in a box; measures, lists lines and draws.
class TextLayout {
public:
    struct Options {
        double width = kGreatestFinite;
        double height = kGreatestFinite;
        int numberOfLines = 0;  // 0 = no limit
        std::optional<LineBreak> lineBreak;  // overrides the paragraph styles' modes
        std::optional<TextAlignment> alignment;
        Font font;  // where runs give none
        Color color = Color::black();
        bool fontLeading = false;
    };

    TextLayout(const AttributedString &text, const Options &options);
    ~TextLayout();
    TextLayout(const TextLayout &) = delete;
    TextLayout &operator=(const TextLayout &) = delete;

    const std::vector<TextLine> &lines() const { return _lines; }
    Size usedSize() const { return _used; }
    bool isTruncated() const;
    // Draws the lines with their top-left at `origin`.
    void draw(QPainter &painter, const Point &origin) const;

    struct Piece;  // one laid-out run of text, private to the implementation

private:
    void build(const AttributedString &text);
    std::vector<TextLine> _lines;
    std::vector<std::unique_ptr<Piece>> _pieces;
    std::vector<std::pair<int, int>> _refs;  // piece and line number of each line
    Options _options;
    Size _used;
};

// Size of text in a font within `box`: many lines with kUsesLineFragmentOrigin, else one line.
Size boundingSize(const QString &text, const Font &font, const Size &box,
    int options = kUsesLineFragmentOrigin, LineBreak lineBreak = LineBreak::WordWrap);
Size boundingSize(
    const AttributedString &text, const Size &box, int options = kUsesLineFragmentOrigin);
// Width and height of text on one line.
Size singleLineSize(const QString &text, const Font &font);
double lineWidth(const QString &text, const Font &font);
// The texts of the lines `text` breaks into within `width`.
QStringList splitLines(
    const QString &text, const Font &font, double width, LineBreak lineBreak = LineBreak::WordWrap);

}  // namespace ui
