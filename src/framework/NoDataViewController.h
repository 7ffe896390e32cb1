// A whole screen that only says why there is nothing here yet (no teachers, no student
// sources): a picture over a grey sentence, with a back arrow.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NoDataViewController : public BaseViewController {
    Q_OBJECT
public:
    // What the screen's own layout shows until the opener gives something else.
    static inline const QString kLayoutText = QStringLiteral("暂无数据");
    static inline const QString kLayoutImage = QStringLiteral("ic_emotion_faint_n.png");

    explicit NoDataViewController(QObject *parent = nullptr);

    ui::ImageView *imgView() const { return _imgView; }
    void setImgView(ui::ImageView *view) { _imgView = view; }
    ui::Label *textLbl() const { return _textLbl; }
    void setTextLbl(ui::Label *label) { _textLbl = label; }
    QString imageName() const { return _imageName; }
    void setImageName(const QString &name) { _imageName = name; }
    QString text() const { return _text; }
    // A null text is ignored.
    void setText(const QString &text);
    // A null name is ignored.
    void setImg(const QString &name);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<ui::ImageView> _imgView;
    QPointer<ui::Label> _textLbl;
    QString _imageName;
    QString _text;
};
