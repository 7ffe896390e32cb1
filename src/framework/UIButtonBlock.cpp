#include "framework/UIButtonBlock.h"

#include "ui/Button.h"

namespace UIButtonBlock {

namespace {
const QString kBlockKey = QStringLiteral("UIButtonBlock.block");
const QString kEventsKey = QStringLiteral("UIButtonBlock.events");
}  // namespace

void handleControlEvent(ui::Button *button, int events, std::function<void()> block)
{
    if (!button)
        return;
    button->setAttachedObject(kBlockKey, std::move(block));
    // The button is its own target once per event, as a repeated registration is one.
    const int *registered = button->attached<int>(kEventsKey);
    const int fresh = events & ~(registered ? *registered : 0);
    if (fresh == 0)
        return;
    button->setAttachedObject(kEventsKey, (registered ? *registered : 0) | events);
    button->addTarget(
        button, [button](ui::Control *) { actionBlock(button); }, fresh);
}

void actionBlock(ui::Button *button)
{
    if (!button)
        return;
    // A copy: the block may replace itself while it runs.
    const auto *kept = button->attached<std::function<void()>>(kBlockKey);
    if (!kept || !*kept)
        return;
    const std::function<void()> block = *kept;
    block();
}

}  // namespace UIButtonBlock
