// The chat layer's screen registrations: the message settings open the reply screens by name.
#include "chat/ChatSetup.h"
#include "chat/ZQAutoReplyViewController.h"
#include "chat/ZQFastReplyViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQupdateMessageSetViewController.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ChatSetupTest, ReplyScreensOpenByTheNamesTheMessageSettingsUse)
{
    ChatSetup::install();
    std::unique_ptr<ui::ViewController> fast(
        ViewControllerManager::makeScreen(ZQupdateMessageSetViewController::kFastReplyScreen));
    std::unique_ptr<ui::ViewController> automatic(
        ViewControllerManager::makeScreen(ZQupdateMessageSetViewController::kAutoReplyScreen));
    EXPECT_TRUE(dynamic_cast<ZQFastReplyViewController *>(fast.get()));
    EXPECT_TRUE(dynamic_cast<ZQAutoReplyViewController *>(automatic.get()));
}
