/*
 * Sets the empty order type that marks a search page.
 */
#include "signup/SignUpListSearchViewController.h"

SignUpListSearchViewController::SignUpListSearchViewController(QObject *parent)
    : SignUpListViewController(parent)
{
    setOrderType(QStringLiteral(""));
}
