// Carries out one command the module handles itself: a contact's new data, a group notice kept
// for the chat screens, or a new contact synchronisation.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"

#include <QString>

class IMCmdMessageBody;

class HandleCmdMessageOperation final : public IMBaseOperation {
public:
    HandleCmdMessageOperation() : IMBaseOperation(QStringLiteral("HandleCmdMessageOperation")) { }
    // The "action" values of body type 0.
    static inline const QString kContactInfoChange = QStringLiteral("contact_info_change");
    static inline const QString kNewGroupNotice = QStringLiteral("new_group_notice");
    static inline const QString kUpdateContact = QStringLiteral("update_contact");
    // Added to a kept notice: "YES" when it was newer than the one kept before.
    static inline const QString kIfAutoShowKey = QStringLiteral("ifAutoShow");

    // The service notification the main step makes.
    enum class ResultSelector { None, NotifyContactChanged, NotifyNewGroupNotice };

    IMMessagePtr message;
    ResultSelector resultSelector = ResultSelector::None;

    // Each answers the notification to make. The service may be null (gone): then only the
    // notice is kept.
    static ResultSelector dealContactInfoChange(
        const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service);
    static ResultSelector dealNewGRoupNotice(
        const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service);
    // The synchronisation itself starts on the main thread, where the engine lives.
    static ResultSelector dealUpdateContact(
        const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service);

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    bool _syncContacts = false;
};
