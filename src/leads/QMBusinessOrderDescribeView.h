// The one-time, three-step guide laid over the whole window the first time a pending order card
// shows: what recommended students are, how long an order stays valid, and how soon to call.
// Each tap on it moves to the next step; the third tap takes it away.
#pragma once

#include "ui/View.h"

#include <QStringList>

namespace ui {
class Label;
}

class QMBusinessOrderDescribeView : public ui::View {
    Q_OBJECT
public:
    // The standard defaults flag: the guide has been shown on this phone.
    static inline const QString kShownKey = QStringLiteral("QMBusinessOrderDescribeViewShow");
    static constexpr qint64 kFinishedTapType = 4;

    explicit QMBusinessOrderDescribeView(const ui::Rect &frame = ui::Rect());

    // Adds the overlay over `view`, filling it; nothing when there is no view or it already shows.
    void showInView(ui::View *view);
    void dissmiss();
    void didTapBackgroundView();
    void updateConstraintWithTap();

    qint64 tapType() const { return _tapType; }
    const QStringList &dataArray();
    ui::View *backgroundView() const { return _backgroundView; }
    ui::View *contentView() const { return _contentView; }
    ui::View *arrowViewPoint() const { return _arrowViewPoint; }
    ui::View *arrowViewLine() const { return _arrowViewLine; }
    ui::View *detailView() const { return _detailView; }
    ui::Label *detailLabel() const { return _detailLabel; }

    void layoutSubviews() override;

private:
    qint64 _tapType = 1;
    QStringList _dataArray;
    ui::View *_backgroundView = nullptr;
    ui::View *_contentView = nullptr;
    ui::View *_arrowViewPoint = nullptr;
    ui::View *_arrowViewLine = nullptr;
    ui::View *_detailView = nullptr;
    ui::Label *_detailLabel = nullptr;
};
