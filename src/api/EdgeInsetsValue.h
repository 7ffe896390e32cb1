// Edge insets boxed as a value object, so that dictionaries can hold them.
#pragma once

#include "sys/Value.h"
#include "ui/Geometry.h"

class EdgeInsetsValue : public sys::Object {
public:
    explicit EdgeInsetsValue(const ui::EdgeInsets &insets) : _insets(insets) { }
    const ui::EdgeInsets &insets() const { return _insets; }

    QString className() const override { return QStringLiteral("NSValue"); }
    bool isEqualTo(const sys::Object &other) const override;
    // "UIEdgeInsets: {top, left, bottom, right}".
    QString description() const override;

private:
    ui::EdgeInsets _insets;
};
