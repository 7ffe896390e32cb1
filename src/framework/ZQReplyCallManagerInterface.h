// The call-back of a student through a virtual number, as screens outside the student sources
// (the order detail, the class-course sign-up list) reach it: the student sources install their
// flow here, so that no feature links another.
#pragma once

#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

class ZQReplyCallManagerInterface {
public:
    // Starts the call-back of the lead key on the target screen.
    using Starter = std::function<void(ui::ViewController *target, const QString &key)>;

    ZQReplyCallManagerInterface() = delete;

    // Null takes the flow out again.
    static void install(Starter starter) { starter_() = std::move(starter); }
    static bool isInstalled() { return bool(starter_()); }
    // False, doing nothing, while no flow is installed.
    static bool initWithTarget(ui::ViewController *target, const QString &key)
    {
        if (!starter_())
            return false;
        starter_()(target, key);
        return true;
    }

private:
    static Starter &starter_()
    {
        static Starter starter;
        return starter;
    }
};
