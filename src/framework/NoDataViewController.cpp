/*
 * Shows a picture over a centred message, starting from the layout's default image and text.
 * setText and setImg only store their values, so they may be called before the view is loaded;
 * viewDidAppear then copies what was stored into the views that loadView made. A value set while
 * the screen is showing waits for the next appearance.
 */
#include "framework/NoDataViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/layout/LayoutConstraint.h"

#include <algorithm>

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

NoDataViewController::NoDataViewController(QObject *parent) : BaseViewController(parent) { }

void NoDataViewController::loadView()
{
    BaseViewController::loadView();
    ui::View *root = view();
    auto *image = new ui::ImageView(ui::Image::named(kLayoutImage), root);
    image->setObjectName(QStringLiteral("imgView"));
    image->makeConstraints([root](ConstraintMaker &m) {
        m.centerX().equalTo(root);
        // Lifts the picture 60 points above the centre, and the label hangs 20 points below it.
        m.centerY().equalTo(root).offset(-60);
    });
    auto *label = new ui::Label(ui::Rect(), root);
    label->setObjectName(QStringLiteral("textLbl"));
    label->setFont(ui::Font::system(15));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    // A long reason wraps within the margins instead of running off the screen.
    label->setPreferredMaxLayoutWidth(std::max(0.0, root->width() - 40));
    label->setText(kLayoutText);
    label->makeConstraints([root, image](ConstraintMaker &m) {
        m.top().equalTo(image, Attr::Bottom).offset(20);
        m.left().equalTo(root).offset(20);
        m.right().equalTo(root).offset(-20);
    });
    _imgView = image;
    _textLbl = label;
}

void NoDataViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
}

void NoDataViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // A name never set stays null and leaves the default picture in place.
    if (!_imageName.isNull() && _imgView)
        _imgView->setImage(ui::Image::named(_imageName));
    if (!_text.isNull() && _textLbl)
        _textLbl->setText(_text);
    // Outside the check above, so the default text gets this colour as well.
    if (_textLbl)
        _textLbl->setTextColor(ui::Color::rgb(157, 157, 157));
}

void NoDataViewController::setText(const QString &text)
{
    // Null is ignored and keeps the earlier text, while an empty but non-null string is stored and
    // blanks the message.
    if (!text.isNull())
        _text = text;
}

void NoDataViewController::setImg(const QString &name)
{
    if (!name.isNull())
        _imageName = name;
}
