// The institution album's photo tile: the shared photo tile with the review mark of a rejected
// photo above its status band, the photo's server id, and drag sorting only while the album is
// in its sort state.
#pragma once

#include "framework/ImageItemView.h"

class PhotoImageItemView : public ImageItemView {
    Q_OBJECT
public:
    explicit PhotoImageItemView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::Label *verifyLabel() const { return _verifyLabel; }
    bool canSort() const { return _canSort; }
    void setCanSort(bool canSort) { _canSort = canSort; }
    qint64 orderID() const { return _orderID; }
    void setOrderID(qint64 orderID) { _orderID = orderID; }

protected:
    bool canMoveByLongPress() const override { return _canSort; }

private:
    ui::Label *_verifyLabel;
    bool _canSort = false;
    qint64 _orderID = 0;
};
