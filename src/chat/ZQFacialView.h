// The emoticon grid: pages of two rows of four animated emoticons read from the app's "emj"
// list, and the two lookups by name (picture URL and bundled GIF) that sending and the
// emoticon rows use.
#pragma once

#include "sys/Value.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"

#include <QPointer>
#include <QStringList>

namespace ui {
class GestureRecognizer;
}

class ZQFacialViewDelegate {
public:
    virtual ~ZQFacialViewDelegate() = default;
    virtual void selectThenSendImage(const ui::Image &image, const QString &emoji) = 0;
};

class ZQFacialView : public ui::ScrollView {
    Q_OBJECT
public:
    // The list resource and the keys of its entries.
    static inline const QString kEmojiListName = QStringLiteral("emj");
    static inline const QString kDisplayCodeKey = QStringLiteral("DisplayCode");
    static inline const QString kGifNameKey = QStringLiteral("GifName");
    static inline const QString kPngUrlKey = QStringLiteral("PngUrl");
    // The resource folder that holds the GIFs the entries name.
    static inline const QString kGifFolder = QStringLiteral("emoji");
    static constexpr int kPerPage = 8;
    static constexpr int kColumns = 4;
    static constexpr double kFaceSide = 60;

    // The list as the bundle holds it now (read on every call: nothing is cached); an empty
    // array when it is missing or not an array.
    static sys::ArrayPtr emojiList();
    // The "PngUrl" / "GifName" of the last entry, in list order, whose display code occurs in
    // `name`; null when none does.
    static QString imageUrlWithEmoji(const QString &name);
    static QString imageNamedWithEmoji(const QString &name);
    // The animated picture of a "GifName" from the bundle (@2x frames); null when missing.
    static ui::Image gifImageNamed(const QString &gifName);

    explicit ZQFacialView(const ui::Rect &frame, ui::View *superview = nullptr);

    // Lays the grid out over the view's own frame; both arguments are ignored.
    void loadFacialView(int page, const ui::Size &size);
    // A tap on an emoticon's cell.
    void selected(ui::GestureRecognizer *tap);

    // Held weakly through `context`.
    void setFacialDelegate(ZQFacialViewDelegate *delegate, QObject *context);

    const QList<ui::Image> &faces() const { return _faces; }
    const QStringList &emojiTexts() const { return _emojiTexts; }
    const QStringList &emojiTitles() const { return _emojiTitles; }
    // The cell of emoticon `index` once laid out (tag = index); null before.
    ui::View *cellAt(int index) const;

private:
    QList<ui::Image> _faces;
    QStringList _emojiTexts;
    QStringList _emojiTitles;
    QList<ui::View *> _cells;
    ZQFacialViewDelegate *_facialDelegate = nullptr;
    QPointer<QObject> _facialDelegateContext;
};
