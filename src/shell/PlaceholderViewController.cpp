/*
 * Shows a screen's class name in place of its content and keeps the arguments it was opened with.
 * install hands ViewControllerManager a maker; that maker creates the controller, merges the
 * opener's arguments into one dictionary and decides whether the navigation bar hides. The two
 * labels are made when the view loads and centred at each layout.
 */
#include "shell/PlaceholderViewController.h"

#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "ui/Label.h"

PlaceholderViewController::PlaceholderViewController(
    const QString &screenClassName, QObject *parent)
    : BaseViewController(parent), _screenClassName(screenClassName)
{
    // The shell asks these of any screen (ViewControllerManager::screenClassName, the chat a
    // link points at) without knowing this class.
    setProperty("screenClassName", screenClassName);
}

void PlaceholderViewController::install()
{
    ViewControllerManager::setMissingScreenMaker(
        [](const QString &className, const ViewControllerManager::ScreenArguments &arguments) {
            auto *placeholder = new PlaceholderViewController(className);
            sys::DictionaryPtr kept = sys::Dictionary::create({
                {"contactId", arguments.contactId},
                {"contactRole", arguments.contactRole},
                {"type", arguments.type},
                {"phone", arguments.phone},
            });
            // The options join the named arguments in the same dictionary, so one lookup by key
            // reaches either kind.
            if (arguments.options)
                kept->addEntries(*arguments.options);
            placeholder->setArguments(kept);
            // Read back from the merged dictionary rather than from the arguments, so the property
            // agrees with what arguments() returns.
            placeholder->setProperty("contactId", kept->value(QStringLiteral("contactId")).toInt());
            // The home tab shows no navigation bar, as the real home screen does.
            placeholder->setHidesNavigationBar(className == QLatin1String("HomeViewController"));
            return placeholder;
        });
}

void PlaceholderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _notBuilt = new ui::Label(ui::Rect(), view());
    _notBuilt->setText(kNotBuiltText);
    _notBuilt->setFont(ui::Font::bold(20));
    _notBuilt->setTextColor(UIColorQMConstant::zq_gray_600());
    _notBuilt->setTextAlignment(ui::TextAlignment::Center);
    _className = new ui::Label(ui::Rect(), view());
    _className->setText(_screenClassName);
    _className->setFont(ui::Font::system(14));
    _className->setTextColor(UIColorQMConstant::zq_gray_500());
    _className->setTextAlignment(ui::TextAlignment::Center);
}

void PlaceholderViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass can come before viewDidLoad has made the labels; both are made there together,
    // so testing one is enough.
    if (!_notBuilt)
        return;
    const ui::Rect bounds = view()->bounds();
    const double middle = bounds.height() / 2;
    // The pair straddles the middle: in a view 600 high this label spans 270 to 298 and the class
    // name 304 to 324.
    _notBuilt->setFrame(ui::Rect(0, middle - 30, bounds.width(), 28));
    _className->setFrame(ui::Rect(0, middle + 4, bounds.width(), 20));
}
