/*
 * Builds and lays out the error overlay in two stages. The icon, label and button are created when
 * first asked for, so a screen can set the reason, the icon and the reload action before the view
 * exists. viewDidLoad then places those same objects in the view, which takes them over from the
 * controller.
 */
#include "pay/screens/ZQPErrorViewController.h"

#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <initializer_list>

ZQPErrorViewController::ZQPErrorViewController(QObject *parent) : ui::ViewController(parent) { }

ZQPErrorViewController::~ZQPErrorViewController()
{
    // The parts are made on first read, often before the view exists (a screen sets the reload
    // action when it first hides the overlay); until the view takes them they are ours to free.
    for (ui::View *part : std::initializer_list<ui::View *>{
             _iconImageView.data(), _errorReasonLabel.data(), _reloadButton.data()})
        if (part && !part->superview())
            delete part;
}

ui::ImageView *ZQPErrorViewController::iconImageView()
{
    // Created without a superview, so the destructor frees it if the view never loads. The
    // QPointer turns null should the view tree delete the part first.
    if (!_iconImageView)
        _iconImageView = new ui::ImageView(ui::Image(), nullptr);
    return _iconImageView;
}

ui::Label *ZQPErrorViewController::errorReasonLabel()
{
    if (!_errorReasonLabel) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _errorReasonLabel = new ui::Label();
        _errorReasonLabel->setFont(look->midFont());
        _errorReasonLabel->setTextColor(look->darkTextColor());
        _errorReasonLabel->setTextAlignment(ui::TextAlignment::Center);
        _errorReasonLabel->setBackgroundColor(ui::Color::clear());
        _errorReasonLabel->setNumberOfLines(0);
    }
    return _errorReasonLabel;
}

ui::Button *ZQPErrorViewController::reloadButton()
{
    // The styling is applied once, at creation, so a title or colour changed by a caller later is
    // kept.
    if (!_reloadButton) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _reloadButton = new ui::Button(ui::Button::Type::Custom);
        _reloadButton->setTitle(kReloadTitle, ui::Control::kNormal);
        _reloadButton->setTitleColor(look->darkTextColor(), ui::Control::kNormal);
        _reloadButton->setCornerRadius(3);
        _reloadButton->setBorderWidth(0.5);
        _reloadButton->setBorderColor(look->heavyLineColor());
    }
    return _reloadButton;
}

void ZQPErrorViewController::setIconImage(const ui::Image &image)
{
    iconImageView()->setImage(image);
}

void ZQPErrorViewController::setErrorReason(const QString &reason)
{
    errorReasonLabel()->setText(reason);
}

void ZQPErrorViewController::addTarget(QObject *context, std::function<void()> action)
{
    // Each call adds a further action and doesn't replace the one before. The action must not be
    // empty, as calling an empty std::function throws.
    reloadButton()->addTarget(
        context, [action = std::move(action)](ui::Control *) { action(); },
        ui::Control::kTouchUpInside);
}

void ZQPErrorViewController::hiddenRefreshButton(bool hidden)
{
    reloadButton()->setHidden(hidden);
}

void ZQPErrorViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(ui::Color::clear());
    ui::Label *label = errorReasonLabel();
    ui::ImageView *icon = iconImageView();
    ui::Button *button = reloadButton();
    // All three parts join the root before the constraints that tie them to it and to each other.
    // From here on they have a superview, and the destructor leaves them alone.
    root->addSubview(label);
    root->addSubview(icon);
    root->addSubview(button);
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    // The label is centred and the other two hang from its edges, so a longer reason pushes them
    // apart and doesn't overlap them. A label 20 high centred at 300 spans 290 to 310: the icon
    // ends at 265 and the button starts at 350.
    label->makeConstraints([root, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(root).offset(margin);
        m.trailing().equalTo(root).offset(-margin);
        m.centerY().equalTo(root);
    });
    icon->makeConstraints([root, label](ui::layout::ConstraintMaker &m) {
        m.size().equalTo(QSizeF(110, 74));
        m.centerX().equalTo(root);
        m.bottom().equalTo(label, ui::layout::Attr::Top).offset(-25);
    });
    button->makeConstraints([root, label](ui::layout::ConstraintMaker &m) {
        m.size().equalTo(QSizeF(130, 44));
        m.centerX().equalTo(root);
        m.top().equalTo(label, ui::layout::Attr::Bottom).offset(40);
    });
}
