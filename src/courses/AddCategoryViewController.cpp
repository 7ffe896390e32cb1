/*
 * Creates a category from the typed name. Saving trims the name, stops with a hint if it is empty
 * or taken, and otherwise sends the request; success goes to the opener's block before the screen
 * pops, and failure shows the reason and keeps the screen open.
 */
#include "courses/AddCategoryViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/NavigationController.h"

AddCategoryViewController::AddCategoryViewController(QObject *parent)
    : CategoryNameViewController(parent)
{ }

void AddCategoryViewController::viewDidLoad()
{
    CategoryNameViewController::viewDidLoad();
    setTitle(kTitle);
}

void AddCategoryViewController::saveAction()
{
    const QString name = trimmedName();
    if (name.isEmpty()) {
        showHint(kEmptyHint, kHintYOffset);
        return;
    }
    if (haveSameCategoryName(name)) {
        showHint(kTakenHint, kHintYOffset);
        return;
    }
    APIInstitutionWrapper::addCourseCategoryWithCategoryName(
        name,
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            showHint(kSavedHint, kHintYOffset);
            // The block may push or pop screens itself: this screen pops after it, if still
            // on top.
            QPointer<AddCategoryViewController> self(this);
            if (_saveSuccessAction)
                _saveSuccessAction(data);
            // The block may have destroyed this screen, and then no member may be touched.
            if (!self)
                return;
            if (ui::NavigationController *nav = navigationController()) {
                // Had the block pushed another screen, an unconditional pop would remove that one.
                if (nav->topViewController() == this)
                    nav->popViewController(true);
            }
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            showHint(NSErrorAPIResponse::reason(error), kHintYOffset);
        },
        this);
}
