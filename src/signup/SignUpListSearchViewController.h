// The records page behind a records search: all kinds (an empty type, which keeps no file)
// filtered by the search text.
#pragma once

#include "signup/SignUpListViewController.h"

class SignUpListSearchViewController final : public SignUpListViewController {
    Q_OBJECT
public:
    explicit SignUpListSearchViewController(QObject *parent = nullptr);
};
