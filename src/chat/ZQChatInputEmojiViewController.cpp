/*
 * Fills a fixed-height panel with an emoticon grid and turns taps into messages for the current
 * peer. viewDidLoad sizes the panel before it asks for the grid, because the grid copies the
 * view's bounds once, when it is first built. A tap arrives at selectThenSendImage, which hands
 * its text to sendFaceMessage.
 */
#include "chat/ZQChatInputEmojiViewController.h"

#include "chat/core/ZQSendMessageHelper.h"
#include "framework/UIViewBorders.h"
#include "ui/Color.h"
#include "ui/Screen.h"

ZQChatInputEmojiViewController::ZQChatInputEmojiViewController(
    const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ZQChatInputBaseViewController(chatInfo, parent)
{ }

void ZQChatInputEmojiViewController::viewDidLoad()
{
    view()->setFrame(ui::Rect(0, 0, ui::Screen::size().width(), kHeight));
    view()->setAutoresizingMask(ui::View::kNone);
    view()->addSubview(faceView());
    UIViewBorders::addTopBorderWithHeight(view(), 0.5, ui::Color::white(0.8));
}

ZQFaceView *ZQChatInputEmojiViewController::faceView()
{
    if (!_faceView) {
        _faceView = new ZQFaceView(view()->bounds());
        _faceView->setBackgroundColor(ui::Color::clear());
        _faceView->setDelegate(this, this);
    }
    return _faceView;
}

void ZQChatInputEmojiViewController::selectThenSendImage(
    const ui::Image &image, const QString &emoji)
{
    // A null image stops the tap here, whatever text came with it.
    if (image.isNull())
        return;
    sendFaceMessage(emoji);
}

void ZQChatInputEmojiViewController::sendFaceMessage(const QString &emoji)
{
    ZQSendMessageHelper::sendEmojiMessage(
        emoji, ZQFacialView::imageUrlWithEmoji(emoji), chatInfo());
}
