// An error of the layout layer: a domain, a code and a readable message, handed back as a value.
#pragma once

#include <QString>

namespace ui::layout {

struct LayoutError {
    // Codes of the layout domain.
    enum Code : int {
        kNone = 0,
        kUnsatisfiable = 1,  // a required constraint conflicts with the required ones already in
        kUnknownConstraint = 2,  // the constraint is not (or no longer) in the solver
        kNoCommonAncestor = 3,  // two nodes of one constraint lie in different trees
        kDuplicateEdit = 4,  // the variable already has an edit constraint
        kRequiredEdit = 5,  // edit variables must be optional
        kInvalidArgument = 6,  // an empty or malformed constraint
    };

    static constexpr const char *kDomain = "ui.layout";

    QString domain;
    int code = kNone;
    QString message;

    static LayoutError make(int code, const QString &message)
    {
        return LayoutError{QString::fromLatin1(kDomain), code, message};
    }
    bool isError() const { return code != kNone; }
};

}  // namespace ui::layout
