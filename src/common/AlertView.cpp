/*
 * Keeps values attached to an alert and answers its delegate calls. The base delegate ignores taps
 * and leaves the button enabled, while an alert serving as its own delegate forwards both calls to
 * UIAlertViewBlock.
 */
#include "common/AlertView.h"

#include "common/UIAlertViewBlock.h"

AlertViewDelegate::~AlertViewDelegate() = default;

void AlertViewDelegate::alertView(AlertView &, qint64) { }

bool AlertViewDelegate::alertViewShouldEnableFirstOtherButton(AlertView &)
{
    return true;
}

AlertView::~AlertView() = default;

void AlertView::setAttachedValue(const QString &key, std::any value)
{
    _attached[key] = std::move(value);
}

std::any AlertView::attachedValue(const QString &key) const
{
    const auto it = _attached.find(key);
    // An unknown key gives an empty any, on which any_cast by value throws.
    return it == _attached.end() ? std::any() : it->second;
}

void AlertView::removeAttachedValues()
{
    _attached.clear();
}

void AlertView::alertView(AlertView &alertView, qint64 buttonIndex)
{
    UIAlertViewBlock::alertView(alertView, buttonIndex);
}

bool AlertView::alertViewShouldEnableFirstOtherButton(AlertView &alertView)
{
    return UIAlertViewBlock::alertViewShouldEnableFirstOtherButton(alertView);
}
