// The quick-reply panel under the chat input bar: the user's quick replies from the IM service
// and a link to their settings. A tapped reply goes into the text field; nothing is sent.
#pragma once

#include "chat/ZQChatInputBaseViewController.h"
#include "chat/ZQFastReplyView.h"
#include "sys/Value.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
}

class ZQChatInputFastReplyViewController final : public ZQChatInputBaseViewController,
                                                 private ZQFastReplyViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 200;
    static constexpr double kLinkHeight = 44;
    static inline const QString kLinkTitle = QStringLiteral("自定义快捷回复 >");

    using ActionBlock = std::function<void(const QString &reply)>;

    explicit ZQChatInputFastReplyViewController(
        const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);

    ZQFastReplyView *replayView();
    // The replies shown (FastReplyModel objects), shared with the list view.
    const sys::ArrayPtr &replyArray() const { return _replyArray; }
    // Runs while `context` lives.
    void setActionBlock(QObject *context, ActionBlock block);
    ui::Button *linkButton() const { return _linkButton; }

    void requstServer();
    void updateServerData(const sys::Value &data);
    void gotoSetFastReplay();

protected:
    void viewDidLoad() override;

private:
    ui::TableViewCell *fastReplyViewWith(
        ZQFastReplyView *view, ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double fastReplyViewWithHeightForRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath) override;
    void fastReplyViewWithDidSelectRowAtIndexPath(
        ZQFastReplyView *view, const ui::IndexPath &indexPath) override;

    ZQFastReplyView *_replayView = nullptr;
    QPointer<ui::Button> _linkButton;
    sys::ArrayPtr _replyArray = sys::Array::create(true);
    ActionBlock _actionBlock;
    QPointer<QObject> _actionContext;
};
