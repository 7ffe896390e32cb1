// One run of notice markup text in a notice row; a run with a link is blue and tells its
// delegate when a touch ends on it or within 10 points around it.
#pragma once

#include "ui/Label.h"

#include <QPointer>

class CustomLable;

class CustomLableDelegate {
public:
    virtual ~CustomLableDelegate() = default;
    virtual void userHitHrefLink(CustomLable *label) = 0;
};

class CustomLable final : public ui::Label {
    Q_OBJECT
public:
    static constexpr double kTouchMargin = 10;

    explicit CustomLable(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    const QString &href() const { return _href; }
    // Held weakly through `context` (the delegate's own object).
    CustomLableDelegate *deleagate() const { return _context ? _delegate : nullptr; }
    void setDeleagate(CustomLableDelegate *delegate, QObject *context);
    // Makes the run a link: blue, and touchable.
    void addHrefLink(const QString &href);

    bool pointInside(const ui::Point &p) const override;
    void touchesBegan(const ui::Touch &touch) override;
    void touchesMoved(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

private:
    QString _href;
    CustomLableDelegate *_delegate = nullptr;
    QPointer<QObject> _context;
};
