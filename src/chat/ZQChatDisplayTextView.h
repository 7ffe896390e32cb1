// The read-only rich text of a text bubble: attributed text with tappable link ranges, each
// carrying its own link value; a tap on one asks the owner (clickedOnLink) with that value.
#pragma once

#include "ui/Label.h"
#include "ui/TextInput.h"

#include <functional>

class ZQChatDisplayTextView final : public ui::Label {
    Q_OBJECT
public:
    struct Link {
        ui::TextRange range;
        QString value;
    };
    // (the link's value, the index of the tapped character) -> handled.
    using LinkHandler = std::function<bool(const QString &link, int index)>;

    explicit ZQChatDisplayTextView(ui::View *superview = nullptr);

    void setLinks(const QList<Link> &links);
    const QList<Link> &links() const { return _links; }
    void setLinkHandler(LinkHandler handler) { _handler = std::move(handler); }
    // Drawn behind a link while a finger holds it.
    ui::Color linkHighlightColor() const { return _highlightColor; }
    void setLinkHighlightColor(const ui::Color &color) { _highlightColor = color; }

    // The character under a point of the view, or -1.
    int characterIndexAt(const ui::Point &p) const;
    // The link under a point of the view, or null.
    const Link *linkAt(const ui::Point &p) const;

    void touchesBegan(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    QList<Link> _links;
    LinkHandler _handler;
    ui::Color _highlightColor;
    int _pressed = -1;  // index of the held link
};
