// The entry that queues the contact synchronisation. Until that operation exists it logs that
// the contact lists were dropped; nothing is stored and nobody is told.
#include "im/service/ZQIMService.h"

#include "sys/Logger.h"

void ZQIMService::didSyncContacts(const std::shared_ptr<MyContactsModel> &contacts)
{
    Q_UNUSED(contacts);
    sys::logWarning("im", "No operation applies contact lists yet; the lists were dropped");
}
