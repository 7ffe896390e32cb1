// The plain row of the group detail: a leading picture (an image or a URL), a title, a value and
// an arrow. Its value and arrow can change while a cell shows it, which updates that cell in
// place (the detail's expandable "主讲老师" row).
#pragma once

#include "contacts/BaseCellMode.h"

#include "ui/Image.h"

#include <QString>

#include <memory>

class IMDefaultCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("IMDefaultCellMode");
    static constexpr double kCellHeight = 44;
    // Arrow types: anything else shows no arrow.
    static constexpr qint64 kArrowRight = 3;
    static constexpr qint64 kArrowUp = 4;
    static constexpr qint64 kArrowDown = 5;
    static constexpr qint64 kArrowNone = 1;

    IMDefaultCellMode();
    ~IMDefaultCellMode() override;

    [[nodiscard]] const ui::Image &flagImage() const { return _flagImage; }
    void setFlagImage(const ui::Image &image) { _flagImage = image; }
    [[nodiscard]] const QString &imageUrl() const { return _imageUrl; }
    void setImageUrl(const QString &url) { _imageUrl = url; }
    [[nodiscard]] const QString &title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    [[nodiscard]] const QString &value() const { return _value; }
    void setValue(const QString &value) { _value = value; }
    [[nodiscard]] qint64 arrowType() const { return _arrowType; }
    void setArrowType(qint64 type) { _arrowType = type; }
    [[nodiscard]] bool ifShowLine() const { return _ifShowLine; }
    void setIfShowLine(bool on) { _ifShowLine = on; }

    // Store the new value or arrow and tell the cell that shows the row now, if any.
    void setDefaultValue(const QString &value);
    void setDefaultArrowType(qint64 type);

    [[nodiscard]] QString getCellIdentifier() const override { return kIdentifier; }
    [[nodiscard]] double getCellHeight() const override { return kCellHeight; }
    [[nodiscard]] BaseModeCell *createModeCell() override;

private:
    ui::Image _flagImage;
    QString _imageUrl;
    QString _title;
    QString _value;
    qint64 _arrowType = kArrowNone;
    bool _ifShowLine = false;
};

using IMDefaultCellModePtr = std::shared_ptr<IMDefaultCellMode>;
