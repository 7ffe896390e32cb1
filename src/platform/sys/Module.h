// Modules of outside libraries that only some screens need (the QR encoder, the barcode reader,
// the MP3 encoder) or that the start can do without (the cipher library): each is built beside the
// app (build/plugins, see orbilo_module in cmake/Orbilo.cmake) and loaded, with its library, when
// it is first used, so that the start-up maps neither. A module links only its library and Qt,
// never a library of ours, so that none of our singletons exists twice; it exports one entry point,
// resolved by name.
#pragma once

#include <QtGlobal>

namespace sys {

// The entry point `name` of the module at `path`, the module loaded on the first call; null,
// and the reason logged, when it cannot be loaded. Any thread.
QFunctionPointer moduleEntry(const char *path, const char *name);

// The same, as a function pointer of type `Entry`.
template <class Entry> Entry moduleEntry(const char *path, const char *name)
{
    return reinterpret_cast<Entry>(moduleEntry(path, name));
}

}  // namespace sys
