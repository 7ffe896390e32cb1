// A read-only text view: plain or attributed text, lines, truncation and shrinking to fit.
#pragma once

#include "ui/Text.h"
#include "ui/View.h"

#include <memory>

namespace ui {

class Label : public View {
    Q_OBJECT
public:
    explicit Label(const Rect &frame = Rect(), View *superview = nullptr);

    QString text() const { return _attributed ? _attributed->text() : _text; }
    void setText(const QString &text);
    // Set: the runs decide, the label's font and colour fill what they leave open.
    std::optional<AttributedString> attributedText() const { return _attributed; }
    void setAttributedText(const std::optional<AttributedString> &text);

    Font font() const { return _font; }
    void setFont(const Font &font);
    Color textColor() const { return _color; }
    void setTextColor(const Color &color);
    Color highlightedTextColor() const { return _highlightedColor; }
    void setHighlightedTextColor(const Color &c);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool on);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment a);
    int numberOfLines() const { return _lines; }
    void setNumberOfLines(int n);
    LineBreak lineBreakMode() const { return _lineBreak; }
    void setLineBreakMode(LineBreak m);
    bool adjustsFontSizeToFitWidth() const { return _shrink; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return _minScale; }
    void setMinimumScaleFactor(double f);
    void setShadow(const Color &color, const Point &offset);
    double preferredMaxLayoutWidth() const { return _preferredWidth; }
    void setPreferredMaxLayoutWidth(double w);

    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;
    // The rectangle the text takes within `bounds` with at most `lines` lines.
    Rect textRectForBounds(const Rect &bounds, int lines) const;
    // The scale the text is drawn at now (below 1 when shrunk to fit).
    double currentFontScale() const;
    // The lines as drawn in the current bounds.
    std::vector<TextLine> visibleLines() const;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    AttributedString content(double scale) const;
    TextLayout::Options options(double width, double height, int lines) const;
    // The text laid out in a box at a scale: the layout kept from the last call when it is the
    // same (a label is measured, then drawn, at the same width), else a new one that is kept.
    const TextLayout &layout(double width, double height, int lines, double scale) const;
    bool keptLayoutServes(double width, double height, int lines, double scale) const;
    // What the text, its font or its colours were laid out with changed.
    void forgetLayout();
    void changed();

    QString _text;
    std::optional<AttributedString> _attributed;
    Font _font = Font::system(17);
    Color _color = Color::black();
    Color _highlightedColor;
    bool _highlighted = false;
    bool _enabled = true;
    TextAlignment _alignment = TextAlignment::Natural;
    int _lines = 1;
    LineBreak _lineBreak = LineBreak::TruncateTail;
    bool _shrink = false;
    double _minScale = 0;
    Color _shadowColor;
    Point _shadowOffset{0, -1};
    double _preferredWidth = 0;
    mutable std::unique_ptr<TextLayout> _layout;
    mutable double _layoutWidth = 0;
    mutable double _layoutHeight = 0;
    mutable int _layoutLines = 0;
    mutable double _layoutScale = 1;
    // The text's width on one line at its own size, for shrinking to fit; below 0 when unknown.
    mutable double _naturalWidth = -1;
};

}  // namespace ui
