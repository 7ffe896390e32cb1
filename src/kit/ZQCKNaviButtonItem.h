// One button of a navigation bar as a value: a title, an image, text attributes and the
// callback of a tap. A button built from it keeps it alive.
#pragma once

#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/View.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQCKNaviButtonItem;
using ZQCKNaviButtonItemPtr = std::shared_ptr<ZQCKNaviButtonItem>;

class ZQCKNaviButtonItem {
public:
    using SelBlock = std::function<void(const ZQCKNaviButtonItemPtr &item)>;

    ZQCKNaviButtonItem() = default;

    static ZQCKNaviButtonItemPtr naviItemWithView(ui::View *view);
    static ZQCKNaviButtonItemPtr naviItemWithTitle(const QString &title, SelBlock block);
    static ZQCKNaviButtonItemPtr naviItemWithImage(const ui::Image &image, SelBlock block);
    static ZQCKNaviButtonItemPtr naviItemWithTitle(
        const QString &title, const ui::Image &image, SelBlock block);

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    ui::Image image() const { return _image; }
    void setImage(const ui::Image &image) { _image = image; }
    const SelBlock &selBlock() const { return _selBlock; }
    void setSelBlock(SelBlock block) { _selBlock = std::move(block); }
    // Kept only: the button builder shows titles and images, so such an item gives an empty
    // button.
    ui::View *customView() const { return _customView; }
    void setCustomView(ui::View *view) { _customView = view; }

    // Unset means the appearance's attributes for the button's side.
    std::optional<ui::TextAttributes> titleAttributes() const { return _titleAttributes; }
    // Also the pressed attributes while those are unset.
    void setTitleAttributes(const std::optional<ui::TextAttributes> &attributes);
    std::optional<ui::TextAttributes> titlePressAttributes() const { return _titlePressAttributes; }
    void setTitlePressAttributes(const std::optional<ui::TextAttributes> &attributes)
    {
        _titlePressAttributes = attributes;
    }

private:
    QString _title;
    ui::Image _image;
    SelBlock _selBlock;
    QPointer<ui::View> _customView;
    std::optional<ui::TextAttributes> _titleAttributes;
    std::optional<ui::TextAttributes> _titlePressAttributes;
};

Q_DECLARE_METATYPE(ZQCKNaviButtonItemPtr)
