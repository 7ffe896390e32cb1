#include "im/core/IMStoredClasses.h"

#include "im/core/Contacts.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/GroupMember.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"

void IMStoredClasses::registerAll()
{
    // Each stored class declares its table to the mapper when its field table is first built
    // (once per process, whichever thread comes first).
    const sys::FieldTable *const tables[] = {&IMMessage::fields(), &IMTxtMessageBody::fields(),
        &IMImgMessageBody::fields(), &IMAudioMessageBody::fields(),
        &IMLocationMessageBody::fields(), &IMNotificationMessageBody::fields(),
        &IMCardMessageBody::fields(), &IMEmojiMessageBody::fields(), &IMCmdMessageBody::fields(),
        &Conversation::fields(), &User::fields(), &Contacts::fields(),
        &InstitutionContacts::fields(), &StudentContacts::fields(), &TeacherContacts::fields(),
        &RecentContacts::fields(), &Group::fields(), &GroupMember::fields()};
    Q_UNUSED(tables);
}
