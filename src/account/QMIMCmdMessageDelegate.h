// Turns the IM service's command messages (the platform saying that something changed on the
// server) into the app notifications the home page, the discover page and the lead counter
// observe.
#pragma once

#include "im/core/ZQIMManagerAccountInterface.h"

#include <QObject>
#include <QString>

class QMIMCmdMessageDelegate final : public QObject,
                                     public ZQIMManagerAccountInterface::IMCmdMessageDelegate {
    Q_OBJECT
public:
    static constexpr const char *kShouldShowStudentRecommendingKey
        = "ShouldShowStudentRecommending";
    static constexpr const char *kShowStudentRecommendingNotification
        = "QMShowStudentRecommendingNotification";
    static constexpr const char *kShowHomeOrderBadgeNoti = "ShowHomeOrderBadgeNoti";
    static constexpr const char *kStudentSourceChangedNoti = "ZQStudentSourceChangedNoti";
    static constexpr const char *kStudentCommentChangedNoti = "ZQStudentCommentChangedNoti";
    // The management screen on show asks for the certification state again when this is
    // posted; no command posts it.
    static constexpr const char *kCertificateChangedNoti = "ZQCertificateChangedNoti";
    // Command "action" values.
    static constexpr const char *kNewLeadDispatchAction = "new_lead_dispatch";
    static constexpr const char *kNewOrderAction = "new_order_action";
    static constexpr const char *kNewOpportunityAction = "new_opportunity_action";
    static constexpr const char *kNewCommentAction = "new_comment";

    static QMIMCmdMessageDelegate *shareInstance();

    // Each command of the batch in order (IMMessage objects with a command body whose payload
    // holds a text "action"); anything else in the batch is skipped.
    void didReceiveCommand(const sys::ArrayPtr &messages) override;

    // Stored at once in the standard defaults.
    bool shouldShowStudentRecommending() const;
    void setShouldShowStudentRecommending(bool value);

    void handleHomeOrder();
    void handleStudentSourceChangedNoti();
    void handleCommentChangedNoti();

    QMIMCmdMessageDelegate();
    ~QMIMCmdMessageDelegate() override;

private:
    void handleAction(const QString &action);
};
