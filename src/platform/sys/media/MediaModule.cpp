/*
 * Resolves the media module's entry point once and keeps the answer, the null of a failed load
 * included.
 */
#include "sys/media/MediaModule.h"

#include "sys/Module.h"

extern const char kOrbiloMediaModule[];

namespace sys::media {

MediaModule *mediaModule()
{
    static MediaModule *const module = [] {
        const auto entry = moduleEntry<ModuleEntry>(kOrbiloMediaModule, kEntryPointName);
        return entry ? entry() : nullptr;
    }();
    return module;
}

}  // namespace sys::media
