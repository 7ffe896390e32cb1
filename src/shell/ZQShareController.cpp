/*
 * Builds a share panel from a list of platform codes, hosts it in a sheet or an alert, and turns a
 * tap into a share. Both entry points make their items through one helper and differ in the
 * `close` function they hand it, which takes the host down and then runs the share. The result
 * handler travels by copy through the closures, so it outlives the call that showed the panel. A
 * cancel reports code 0 with `end` false; a share reports the target's code with `end` true.
 */
#include "shell/ZQShareController.h"

#include "framework/CusAlertView.h"
#include "framework/ZQShareItem.h"
#include "shell/ZQCustomSheet.h"
#include "shell/ZQSharePanelViewController.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

using vendor::SharePlatform::Copy;
using vendor::SharePlatform::Mail;
using vendor::SharePlatform::QQFriend;
using vendor::SharePlatform::QZone;
using vendor::SharePlatform::SinaWeibo;
using vendor::SharePlatform::SMS;
using vendor::SharePlatform::WeChatSession;
using vendor::SharePlatform::WeChatTimeline;

namespace {

struct ZQShareControllerTarget {
    int type;
    const char *name;
    const char *icon;
};

// Looked up by code, so the order here has no effect on the panel, which follows the caller's
// list. A new target needs its label and icon in this table.
constexpr ZQShareControllerTarget kZQShareControllerTargets[] = {
    {SinaWeibo, "新浪微博", "ic_share_xinliang_n"},
    {QZone, "QQ空间", "ic_share_kongjian_n"},
    {Mail, "邮件", "ic_share_youjian_n"},
    {SMS, "短信", "ic_share_duanxin_n"},
    {Copy, "复制链接", "ic_share_lianjie_n"},
    {WeChatSession, "微信好友", "ic_share_weixin_n"},
    {WeChatTimeline, "朋友圈", "ic_share_pengyouquan_n"},
    {QQFriend, "QQ好友", "ic_share_qq_n"},
};

const ZQShareControllerTarget *zqShareControllerTarget(int type)
{
    for (const ZQShareControllerTarget &target : kZQShareControllerTargets)
        if (target.type == type)
            return &target;
    return nullptr;
}

// The result handler may be empty, here and in the share callback, so both test it before calling.
void zqShareControllerCancelled(const ZQShareController::ShareResult &result)
{
    if (result)
        result(vendor::ShareState::Cancel, 0, sys::Value(), sys::Value(), sys::Error(), false);
}

// Shares once the panel has gone; every state the kit reports reaches the result handler with
// the target's code.
void zqShareControllerShare(
    int type, const vendor::ShareParameters &params, const ZQShareController::ShareResult &result)
{
    vendor::ShareKit::shared().share(type, params, QCoreApplication::instance(),
        [type, result](vendor::ShareState state, const sys::Value &userData,
            const sys::Value &entity, const sys::Error &error) {
            // `end` is true for whatever state the kit reports, so a handler must look at `state`
            // and not take `end` as the mark of a last call.
            if (result)
                result(state, type, userData, entity, error, true);
        });
}

// One item per code, in order; `close` closes the panel's presenter and runs its argument once
// the panel has gone. Only the first tap of a panel shares.
QList<ZQSharePanelViewController::ItemPtr> zqShareControllerItems(const QList<int> &shareList,
    const vendor::ShareParameters &params, const ZQShareController::ShareResult &result,
    const std::function<void(std::function<void()>)> &close)
{
    // Shared by the handlers of one panel: each closure copies its captures, so a plain bool would
    // stop a second tap on the same target at best, not a tap on another one while the panel is
    // closing.
    auto chosen = std::make_shared<bool>(false);
    QList<ZQSharePanelViewController::ItemPtr> items;
    for (int type : shareList) {
        auto item = std::make_shared<ZQShareItem>();
        // A code outside the table is not filtered out: it still gets an item, with an empty title
        // and a null icon, and a tap passes that code on to the kit.
        item->setTitle(ZQShareController::getClientNameWithType(type));
        item->setIcon(ZQShareController::getClientIconWithType(type));
        item->setClickHandler([type, params, result, close, chosen] {
            if (*chosen)
                return;
            *chosen = true;
            close([type, params, result] { zqShareControllerShare(type, params, result); });
        });
        items.append(item);
    }
    return items;
}

}  // namespace

void ZQShareController::showShareActionSheetWithShareList(
    const QList<int> &shareList, const vendor::ShareParameters &shareParams, ShareResult result)
{
    auto *panel = new ZQSharePanelViewController();
    panel->view()->setBackgroundColor(ui::Color::white(kPanelBackgroundWhite / 255.0));
    panel->view()->setAutoresizingMask(ui::View::kNone);
    auto *sheet = new ZQCustomSheet(panel);
    // The closures below are kept by the panel and may run after the sheet has been deleted, so
    // they hold it weakly.
    QPointer<ZQCustomSheet> weakSheet(sheet);
    sheet->setDismissOnTapOutside([result] { zqShareControllerCancelled(result); });
    panel->setCancelBlock([weakSheet, result] {
        if (weakSheet)
            weakSheet->dismissWithButtonIndex(-1, true, nullptr);
        // Reported straight after the dismissal is asked for, with no completion passed to wait
        // for the sheet to leave.
        zqShareControllerCancelled(result);
    });
    panel->setItems(zqShareControllerItems(
        shareList, shareParams, result, [weakSheet](std::function<void()> then) {
            // The share travels as the completion of the dismissal, so that it does not start
            // under a sheet still on screen.
            if (weakSheet)
                weakSheet->dismissWithButtonIndex(-1, true, std::move(then));
        }));
    sheet->present(true);
}

void ZQShareController::showShareAlertWithShareList(
    const QList<int> &shareList, const vendor::ShareParameters &shareParams, ShareResult result)
{
    auto *panel = new ZQSharePanelViewController();
    // Style, width and count per row come before setItems(), because viewDidLoad() reads them once
    // for the cancel button and the grid's spacing, and setItems() uses them for the height.
    panel->setStyle(ZQSharePanelViewController::kStyleAlert);
    panel->setContentWidth(CusAlertView::kAlertWidth);
    panel->setCountPerRow(3);
    // The alert lays its content out when made, so the panel has its size first.
    auto holder = std::make_shared<QPointer<CusAlertView>>();
    panel->setItems(zqShareControllerItems(
        shareList, shareParams, result, [holder](std::function<void()> then) {
            // The items are built before the alert exists, so they share a holder that is filled
            // in further down; by the time a target can be tapped it points at the alert.
            CusAlertView *alert = holder->data();
            if (!alert)
                return;
            // The alert deletes itself once it has gone; the share starts then.
            QObject::connect(alert, &QObject::destroyed, QCoreApplication::instance(),
                [then = std::move(then)] { then(); });
            // Dismissed after the connection is made, so that the alert's destruction cannot be
            // missed.
            alert->dismissWithAnimation(true);
        }));
    // The alert resizes its box around the content; the panel keeps its own size.
    panel->view()->setAutoresizingMask(ui::View::kNone);
    auto *alert = new CusAlertView(QString(), QString(), kAlertCancelTitle, QStringList(),
        panel->view(), [result](bool, qint64) { zqShareControllerCancelled(result); });
    // Ties the panel's lifetime to the alert, which shows the panel's view and needs the panel as
    // the grid's data source and delegate.
    panel->setParent(alert);
    *holder = alert;
    alert->setBackgroundColor(ui::Color::white(kPanelBackgroundWhite / 255.0));
    alert->setTapToDismissEnabled(true);
    alert->show();
}

QString ZQShareController::getClientNameWithType(int type)
{
    const ZQShareControllerTarget *target = zqShareControllerTarget(type);
    // Labels hold Chinese text and are decoded as UTF-8; the icon names below are plain ASCII.
    return target ? QString::fromUtf8(target->name) : QString();
}

ui::Image ZQShareController::getClientIconWithType(int type)
{
    const ZQShareControllerTarget *target = zqShareControllerTarget(type);
    return target ? ui::Image::named(QString::fromLatin1(target->icon)) : ui::Image();
}
