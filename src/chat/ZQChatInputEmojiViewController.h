// The emoticon panel under the chat input bar: the emoticon grid; a tap sends the emoticon at
// once.
#pragma once

#include "chat/ZQChatInputBaseViewController.h"
#include "chat/ZQFaceView.h"

class ZQChatInputEmojiViewController final : public ZQChatInputBaseViewController,
                                             public ZQFaceDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 200;

    explicit ZQChatInputEmojiViewController(
        const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);

    ZQFaceView *faceView();
    void selectThenSendImage(const ui::Image &image, const QString &emoji) override;
    void sendFaceMessage(const QString &emoji);

protected:
    void viewDidLoad() override;

private:
    ZQFaceView *_faceView = nullptr;
};
