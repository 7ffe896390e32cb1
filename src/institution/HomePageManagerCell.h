// A row of the institution-management screen: an icon, a title, a grey or orange info text on
// the right and an arrow; the first row shows the institution's logo from its address.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

class HomePageManagerCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("HomePageManagerCell");
    static inline const QString kIconKey = QStringLiteral("icon");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kInfoKey = QStringLiteral("info");
    static inline const QString kArrowImageName = QStringLiteral("ic_list_arrow");
    static inline const QString kRedPointImageName = QStringLiteral("ic_red_point");

    explicit HomePageManagerCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    const sys::Value &data() const { return _data; }
    // The row: "icon" (a picture name, or the logo's address on the first row), "name" and
    // "info"; shown at the next layout.
    void setData(const sys::Value &data);
    bool isNeedLine() const { return _isNeedLine; }
    void setIsNeedLine(bool isNeedLine);
    bool isFirstCell() const { return _isFirstCell; }
    void setIsFirstCell(bool isFirstCell);
    bool isOrangeColorCell() const { return _isOrangeColorCell; }
    void setIsOrangeColorCell(bool isOrangeColorCell);
    // A red dot after the title: something new waits behind the row.
    bool showsRedPoint() const;
    void setShowsRedPoint(bool show);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

    ui::View *backView() const { return _backView; }
    ui::ImageView *iconImageView() const { return _iconImageView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *infoLabel() const { return _infoLabel; }
    ui::ImageView *turnView() const { return _turnView; }
    ui::Label *line() const { return _line; }

private:
    sys::Value _data;
    bool _isNeedLine = true;
    bool _isFirstCell = false;
    bool _isOrangeColorCell = false;
    // The logo address last loaded, so that a layout pass does not load it again.
    QString _loadedLogo;
    ui::View *_backView;
    ui::ImageView *_iconImageView;
    ui::Label *_titleLabel;
    ui::Label *_infoLabel;
    ui::ImageView *_turnView;
    ui::ImageView *_redPoint;
    ui::Label *_line;
};
