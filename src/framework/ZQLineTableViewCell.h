// A table row that draws its own thin bottom line (inset 15 on both sides, or edge to edge) and
// keeps a warning picture ready for screens that flag an unfinished row.
#pragma once

#include "sys/Value.h"
#include "ui/Image.h"
#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class ImageView;
}

class ZQLineTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kWarningImageName = QStringLiteral("ic_warning.png");

    explicit ZQLineTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());
    ~ZQLineTableViewCell() override;

    // Made on first use with the cell's size of that moment.
    ui::ImageView *lineImageView();
    // Made on first use; placed near the right edge on every call. Not added to any view.
    ui::ImageView *unFinishImageView();
    sys::Value dic() const { return _dic; }
    bool hiddenLine() const { return _hiddenLine; }
    void setHiddenLine(bool hidden);
    bool lineOffset() const { return _lineOffset; }
    void setLineOffset(bool on) { _lineOffset = on; }

    // Stores a non-empty dictionary and calls setCellUI.
    void setCellInfoWithDic(const sys::Value &dic);
    virtual void setCellUI() { }
    static ui::Image imageWithColor(const ui::Color &color, const ui::Size &size);

protected:
    void didMoveToSuperview() override;

private:
    void applyLine();

    QPointer<ui::ImageView> _lineImageView;
    QPointer<ui::ImageView> _unFinishImageView;
    sys::Value _dic;
    bool _hiddenLine = false;
    bool _lineOffset = false;
};
