/*
 * Drives the reminder from request to alert. start() and cancel() switch the enable flag, and the
 * life-cycle calls refresh or stop the data only while it is set. A successful refresh leads
 * through handleSyncData() to show(), which keeps at most one alert on screen.
 */
#include "shell/SyncDataManager.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Singleton.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

SyncDataManager *SyncDataManager::shareInstance()
{
    return sys::Singleton<SyncDataManager>::instance();
}

SyncDataManager::SyncDataManager() : _data(new SyncSimpleData(this)) { }

SyncDataManager::~SyncDataManager()
{
    // The alert has no owner here beyond a guarded pointer, so it is scheduled for deletion
    // explicitly.
    if (_alertVC)
        _alertVC->deleteLater();
}

void SyncDataManager::start()
{
    _enable = true;
    startSync();
}

void SyncDataManager::cancel()
{
    // Stops the request only; a reminder alert already on screen stays.
    _enable = false;
    cancelSync();
}

void SyncDataManager::applicationDidBecomeActive()
{
    if (_enable)
        startSync();
}

void SyncDataManager::applicationDidEnterBackgroud()
{
    if (_enable)
        cancelSync();
}

void SyncDataManager::startSync()
{
    // Reminders belong to a signed-in institution; signed out nothing is asked.
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || !account->isLogin())
        return;
    QPointer<SyncDataManager> self(this);
    // A failed refresh is dropped silently, and the next activation or start() asks again.
    _data->refresh(this, [self](ZQSimpleData *, qint64 error, qint64, const sys::Value &) {
        if (self && error == 0)
            self->handleSyncData();
    });
}

void SyncDataManager::cancelSync()
{
    _data->cancelRefresh();
}

void SyncDataManager::handleSyncData()
{
    const std::shared_ptr<SyncModel> model = _data->sync_data();
    if (model && model->remind && model->remind->isRemind)
        show(model->remind);
}

void SyncDataManager::show(const std::shared_ptr<RemindModel> &remind)
{
    // A reminder that arrives while an alert is showing is discarded, not queued.
    if (_alertVC || !remind)
        return;
    // Copied so the button handler does not depend on the model, which a later refresh may
    // replace.
    const QString url = remind->url;
    QPointer<SyncDataManager> self(this);
    _alertVC = ui::AlertView::show(remind->title, remind->content, QString(), {kDetailTitle}, this,
        [self, url](ui::AlertView *, int) {
            if (!self)
                return;
            // Cleared before the navigation check, so the next reminder can show even when no page
            // could be opened.
            self->_alertVC = nullptr;
            ui::NavigationController *nav
                = ViewControllerManager::defaultManager()->currentNavgation();
            if (!nav)
                return;
            auto *page = new WebPageViewController;
            page->setUrlPath(url);
            nav->pushViewController(page, true);
        });
}
