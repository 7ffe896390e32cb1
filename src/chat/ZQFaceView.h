// The emoticon grid of the chat input with its page indicator; it passes a tapped emoticon on to
// its delegate.
#pragma once

#include "chat/ZQFacialView.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

#include <QPointer>

// The face view's delegate hears what the grid reports.
class ZQFaceDelegate : public ZQFacialViewDelegate { };

class ZQFaceView final : public ui::View,
                         private ui::ScrollViewDelegate,
                         private ZQFacialViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPages = 2;

    explicit ZQFaceView(const ui::Rect &frame, ui::View *superview = nullptr);

    ZQFacialView *facialView() const { return _facialView; }
    ui::PageControl *pageCon() const { return _pageCon; }
    // Held weakly through `context`.
    void setDelegate(ZQFaceDelegate *delegate, QObject *context);

    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

private:
    void selectThenSendImage(const ui::Image &image, const QString &emoji) override;

    ZQFacialView *_facialView = nullptr;
    QPointer<ui::PageControl> _pageCon;
    ZQFaceDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateContext;
};
