// Reports what the user taps to the analytics client as events with an optional label, behind
// one switch for the whole app. Events that must always be counted ("check_update",
// "share_action", "contact_search", "login_conflict", "group_dnd") go straight to the client.
#pragma once

#include <QString>

class ZQAnalyticsHelper {
public:
    // Event ids reported through event:label:.
    static inline const QString kAPPtabclick = QStringLiteral("APPtabclick");
    static inline const QString kSyClick = QStringLiteral("sy_click");
    static inline const QString kSyJiahaoClick = QStringLiteral("sy_jiahao_click");
    static inline const QString kSyKechengguanliClick = QStringLiteral("sy_kechengguanli_click");
    static inline const QString kSyBaomingshoukuanClick
        = QStringLiteral("sy_baomingshoukuan_click");
    static inline const QString kSyDingdanguanliClick = QStringLiteral("sy_dingdanguanli_click");
    static inline const QString kSyZijinguanliClick = QStringLiteral("sy_zijinguanli_click");
    static inline const QString kSyShujuzhongxinClick = QStringLiteral("sy_shujuzhongxin_click");
    static inline const QString kFxClick = QStringLiteral("fx_click");
    static inline const QString kClickWoJg = QStringLiteral("click_wo_jg");
    // Events reported straight to the analytics client, outside the switch.
    static inline const QString kCheckUpdate = QStringLiteral("check_update");
    static inline const QString kShareAction = QStringLiteral("share_action");
    static inline const QString kContactSearch = QStringLiteral("contact_search");
    static inline const QString kLoginConflict = QStringLiteral("login_conflict");
    static inline const QString kGroupDnd = QStringLiteral("group_dnd");

    static ZQAnalyticsHelper *shareInstance();
    static void startWithEnableAnalyze(bool enable);
    // event:label: without a label.
    static void event(const QString &eventId);
    // A debug line, then the event (with the label unless it is null) while the switch is on.
    static void event(const QString &eventId, const QString &label);

    bool enableAnalyze() const { return _enableAnalyze; }
    void setEnableAnalyze(bool enable) { _enableAnalyze = enable; }

private:
    bool _enableAnalyze = true;
};
