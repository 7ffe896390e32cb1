// The empty state of the recommended-students list: a picture and a prompt that depends on the
// institution's membership; its action button stays hidden.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

class QMOrderEmptyView;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QMOrderEmptyViewDelegate {
public:
    virtual ~QMOrderEmptyViewDelegate() = default;
    virtual void orderEmptyView(QMOrderEmptyView *emptyView, quint64 type) = 0;
};

class QMOrderEmptyView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kNoMemberPrompt
        = QStringLiteral("暂无推荐生源，开通会员之后可优先获得生源推荐哦");
    static inline const QString kMemberPrompt
        = QStringLiteral("暂无推荐生源，如有合适生源会优先给您推荐哦");
    static inline const QString kOpenMemberTitle = QStringLiteral("开通会员");
    static inline const QString kPictureName = QStringLiteral("ic_orders_blankpage.png");

    explicit QMOrderEmptyView(const ui::Rect &frame, ui::View *superview = nullptr);

    quint64 type() const { return _type; }
    // Sets the prompt (and for non-members the button title); the button stays hidden.
    void setType(quint64 type);
    QMOrderEmptyViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(QMOrderEmptyViewDelegate *delegate) { _delegate = delegate; }

    void actionMethod();

    ui::ImageView *pictureView() const { return _picture; }
    ui::Label *promptLabel() const { return _promptLabel; }
    ui::Button *actionButton() const { return _actionButton; }

    void layoutSubviews() override;

private:
    quint64 _type = 0;
    ui::WeakDelegate<QMOrderEmptyViewDelegate> _delegate;
    ui::ImageView *_picture = nullptr;
    ui::Label *_promptLabel = nullptr;
    ui::Button *_actionButton = nullptr;
};
