/*
 * Renames one category: the base class supplies the name field and its checks, and this class
 * supplies the old name and the save request. A successful save pops the screen, and the editing
 * list then reloads when it appears again.
 */
#include "courses/EditCategoryNameViewController.h"

#include "framework/ProgressHUDSimple.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/NavigationController.h"

EditCategoryNameViewController::EditCategoryNameViewController(
    const sys::Value &category, QObject *parent)
    : CategoryNameViewController(parent), _dicInfo(category)
{ }

EditCategoryNameViewController *EditCategoryNameViewController::initWithCategoryInfo(
    const sys::Value &category)
{
    return new EditCategoryNameViewController(category);
}

void EditCategoryNameViewController::viewDidLoad()
{
    CategoryNameViewController::viewDidLoad();
    setTitle(kTitle);
}

QString EditCategoryNameViewController::initialName() const
{
    return NSDictionaryJsonObject::stringValueForKey(_dicInfo, QStringLiteral("name"), QString(""));
}

void EditCategoryNameViewController::saveAction()
{
    // The empty check comes first, so the duplicate check and the request only see a name with
    // text in it.
    const QString name = trimmedName();
    if (name.isEmpty()) {
        showHint(kEmptyHint, kHintYOffset);
        return;
    }
    if (haveSameCategoryName(name)) {
        showHint(kTakenHint, kTakenHintYOffset);
        return;
    }
    APIInstitutionWrapper::editCourseCategoryWithCategoryId(
        NSDictionaryJsonObject::stringValueForKey(_dicInfo, QStringLiteral("id"), QString("")),
        name,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            showHint(kSavedHint, kHintYOffset);
            // The reply arrives later, when the screen may no longer be in a navigation stack, so
            // the controller is looked up again and tested. A failed save shows the reason and
            // leaves the screen open.
            if (ui::NavigationController *nav = navigationController())
                nav->popViewController(true);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
