#include "signup/SearchSignUpHelper.h"

#include "signup/SignUpTableViewCell.h"

namespace {

// A result's status button does nothing: the results carry no button block.
void searchSignUpRowWithoutButton(ui::TableViewCell *row)
{
    if (auto *record = qobject_cast<SignUpTableViewCell *>(row))
        record->setButtonClickCallback(nullptr);
}

}  // namespace

SearchSignUpHelper::SearchSignUpHelper(ui::TableView *tableView, QObject *parent)
    : SearchResultsHelper({SignUpTableViewCell::kNibName, [] { return new SignUpTableViewCell(); },
                              searchSignUpRowWithoutButton},
        tableView, parent)
{ }
