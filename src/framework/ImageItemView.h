// One photo tile of a four-column photo grid: the picture, a status band along the bottom and a
// delete button, with the long-press drag that lifts the tile, shakes it and lets it follow the
// finger. When the grid hands it an order array of its tiles, the drag moves the tile in that
// array and the other tiles flow to their new places; at the end "FinishedSortPhoto" is posted
// with the tile as sender.
#pragma once

#include "ui/Button.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace ui {
class GestureRecognizer;
class Label;
}  // namespace ui
class URLImageView;

class ImageItemView : public ui::Button {
    Q_OBJECT
public:
    // The grid's tiles in their order; one array is shared by every tile of a grid.
    using TileArray = QList<QPointer<ImageItemView>>;
    using TileArrayPtr = std::shared_ptr<TileArray>;

    static inline const QString kFinishedSortPhotoNotification
        = QStringLiteral("FinishedSortPhoto");
    static inline const QString kShakeAnimationKey = QStringLiteral("shakeAnimation");
    static inline const QString kDeleteImageName = QStringLiteral("ic_delete_gray");
    static constexpr double kBandHeight = 30;
    static constexpr quint32 kBandColor = 0x99000000;
    static constexpr double kMoveDuration = 0.3;

    explicit ImageItemView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    URLImageView *urlImageView() const { return _urlImageView; }
    ui::Label *progressLabel() const { return _progressLabel; }
    ui::Button *deleteButton() const { return _deleteButton; }

    const TileArrayPtr &originArray() const { return _originArray; }
    void setOriginArray(const TileArrayPtr &array) { _originArray = array; }
    const TileArrayPtr &nwArr() const { return _nwArr; }
    void setNwArr(const TileArrayPtr &array) { _nwArr = array; }
    ui::View *selectView() const { return _selectView; }
    ui::Point lastCenter() const { return _lastCenter; }
    ui::Point firstMovePoint() const { return _firstMovePoint; }

    // The long-press recogniser's action.
    void longPressGestureOperation(ui::GestureRecognizer *gesture);
    // Whether the point (a tile centre in grid coordinates) lies on the occupied part of a grid
    // of the array's tiles, on a screen of the current width.
    [[nodiscard]] bool whetherInAreaWithArray(const TileArray &array, const ui::Point &point) const;
    // Scrolls the parent scroll view by 20 points when the point is near its top or bottom.
    void autoScrollPhotoWithCenter(const ui::Point &center);
    void animationForTopView();
    void animationForWholeView();
    void animationWithView(ImageItemView *view, const ui::Rect &frame);
    void selectViewAnimation(ui::View *view);
    void endAnimation();

    // The drag's grid on a screen `screenWidth` wide: tiles of side t = (W - 60) / 4, 12 apart.
    [[nodiscard]] static double tileSide(double screenWidth) { return (screenWidth - 60) / 4; }
    // T(k): the top of row k, and the left edge of column k.
    [[nodiscard]] static double gridLine(qint64 k, double screenWidth);
    [[nodiscard]] static ui::Rect slotFrame(qint64 index, double screenWidth);
    [[nodiscard]] static bool isInGridArea(
        qint64 count, const ui::Point &point, double screenWidth);
    // The slot under a tile centre: columns and rows split at t + 24, then every t + 12.
    [[nodiscard]] static qint64 targetIndex(const ui::Point &center, double screenWidth);

protected:
    // Whether a long press moves the tile now.
    virtual bool canMoveByLongPress() const { return true; }

private:
    void moveInOrder(const ui::Point &center);

    URLImageView *_urlImageView;
    ui::Label *_progressLabel;
    ui::Button *_deleteButton;
    TileArrayPtr _originArray;
    TileArrayPtr _nwArr;
    QPointer<ui::View> _selectView;
    ui::Point _lastCenter;
    ui::Point _firstMovePoint;
};
