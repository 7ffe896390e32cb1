// Chat input tests: a chat screen stand-in that hosts the bar and hears its heights, and a
// recorder of what the sending helper sent.
#pragma once

#include "chat/ZQChatInputBarViewController.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QList>
#include <QPointer>

namespace chatinputtest {

inline constexpr qint64 kOwnerId = 5001;
inline constexpr qint64 kOwnerRole = 6;

inline std::shared_ptr<User> makeUser(qint64 id, qint64 role, const QString &name = "学生")
{
    auto user = std::make_shared<User>();
    user->userId = id;
    user->userRole = role;
    user->name = name;
    return user;
}

inline std::shared_ptr<Group> makeGroup(qint64 id, const QString &name = "班级群")
{
    auto group = std::make_shared<Group>();
    group->groupId = id;
    group->groupName = name;
    return group;
}

// The text of the toast showing on `view`, if any.
inline QString toastOn(ui::View *view)
{
    ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    if (!hud || !hud->isShowing() || hud->isHidden())
        return QString();
    ui::View *content = hud->customView();
    auto *label = content ? ui::test::findByClass<ui::Label>(content) : nullptr;
    return label ? label->text() : hud->detailsLabelText();
}

// What the sending helper hands out, in order.
class SentMessages final : public QObject, public ZQSendMessageProtocol {
public:
    SentMessages() { ZQSendMessageHelper::sharedInstance()->addDelegate(this); }
    ~SentMessages() override { }
    void willSendMessage(const IMMessagePtr &message) override { messages.append(message); }
    QString textAt(int i) const
    {
        auto body = std::dynamic_pointer_cast<IMTxtMessageBody>(messages.at(i)->messageBody);
        return body ? body->content : QString();
    }
    QList<IMMessagePtr> messages;
};

// The chat screen's part: hosts the bar at its bottom and records every height it is told.
class HostScreen final : public ui::ViewController, public ZQChatInputProtocol {
public:
    explicit HostScreen(const ZQChatInfoPtr &peer)
    {
        bar = new ZQChatInputBarViewController(peer, this);
        bar->setDelegate(this, this);
    }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::white(0.95));
        addChildViewController(bar);
        const double barHeight = ZQChatInputBarViewController::defaultHeight();
        bar->view()->setFrame(
            ui::Rect(0, view()->frame().height() - barHeight, view()->frame().width(), barHeight));
        // The bar keeps to the bottom as the screen is laid out; it grows upwards itself.
        bar->view()->setAutoresizingMask(ui::View::kFlexibleTopMargin | ui::View::kFlexibleWidth);
        view()->addSubview(bar->view());
    }
    void didChangeFrameToHeight(double height) override { heights.append(height); }

    QPointer<ZQChatInputBarViewController> bar;
    QList<double> heights;
};

// Puts the chat on screen as the app does: the window is up and active before the chat's
// screen arrives, and the screen's view fills the window. Activating a window that already
// holds the bar would give Qt's focus to its first text input (the bar's field) and bring up
// the keyboard; a root given without its view draws nothing and takes no touches.
inline void showChatScreen(ui::Window &window, ui::NavigationController *nav, HostScreen *host)
{
    window.makeKeyAndVisible();
    ui::test::activate();
    nav->installAsRootOf(&window);
    host->loadViewIfNeeded();
    ui::test::layoutAll();
    ui::test::finishAnimations();
}

}  // namespace chatinputtest
