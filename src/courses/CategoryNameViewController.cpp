/*
 * Runs the name field that the category screens share. Loading the view builds the field, starts
 * watching its text changes and requests the existing categories; the right button calls the
 * subclass's saveAction, which can use trimmedName and haveSameCategoryName. The category list
 * arrives later than the view, so the name check depends on whether that answer has come.
 */
#include "courses/CategoryNameViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UITextFieldCategory.h"
#include "framework/UIViewControllerHUD.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/TextField.h"

CategoryNameViewController::CategoryNameViewController(QObject *parent) : BaseViewController(parent)
{ }

CategoryNameViewController::~CategoryNameViewController()
{
    // Ends the text observation registered under this object in viewDidLoad.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void CategoryNameViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setRightString([this](QObject *) { saveAction(); }, kSaveTitle);
    view()->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    auto *field = new ui::TextField(ui::Rect(), view());
    field->setBackgroundColor(ui::Color::whiteColor());
    field->setFont(ui::Font::system(15));
    field->setPlaceholder(kEmptyHint);
    UITextFieldCategory::setLeftPadding(field, 15);
    // Virtual, so a subclass can start the field with an existing name; the default is empty.
    field->setText(initialName());
    _nameTextField = field;
    QPointer<CategoryNameViewController> self(this);
    // The callback holds a weak pointer, so a notification that comes after this screen is gone
    // does nothing.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextField::kTextDidChangeNotification), nullptr,
        [self](const sys::Notification &note) {
            // Every field's changes are posted; the sender is the field itself.
            if (self && note.sender == static_cast<const void *>(self->_nameTextField.data()))
                self->textFiledEditChanged(self->_nameTextField);
        });
    // If this fails, the error is shown and the array stays null, so haveSameCategoryName reports
    // no name as taken.
    APIInstitutionWrapper::getCourseCategorySuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            _categoryArray = NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("list"));
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void CategoryNameViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Layout may run before viewDidLoad has made the field.
    if (_nameTextField)
        _nameTextField->setFrame(ui::Rect(0, kFieldTop, view()->bounds().width(), kFieldHeight));
}

void CategoryNameViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Focus is taken on each appearance, so typing can go on after returning from another screen.
    if (_nameTextField)
        _nameTextField->becomeFirstResponder();
}

void CategoryNameViewController::textFiledEditChanged(ui::TextField *field)
{
    if (field)
        UITextFieldCategory::limitMaxNum(field, kNameMax, true);
}

QString CategoryNameViewController::trimmedName() const
{
    // Without a field the name is empty, which a save can treat like a blank entry.
    return _nameTextField ? _nameTextField->text().trimmed() : QString();
}

bool CategoryNameViewController::haveSameCategoryName(const QString &name) const
{
    if (!_categoryArray)
        return false;
    for (const sys::Value &category : _categoryArray->items()) {
        QString stored = NSDictionaryJsonObject::stringValueForKey(
            category, QStringLiteral("groupName"), QString(""));
        if (stored.isEmpty())
            stored = NSDictionaryJsonObject::stringValueForKey(
                category, QStringLiteral("name"), QString(""));
        // The comparison is case-sensitive and the stored name is not trimmed: "Art" matches
        // neither "art" nor a stored "Art " with a trailing space.
        if (stored == name)
            return true;
    }
    return false;
}

void CategoryNameViewController::showHint(const QString &hint, double yOffset)
{
    UIViewControllerHUD::showHint(this, hint, yOffset);
}
