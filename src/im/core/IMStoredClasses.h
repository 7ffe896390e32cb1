// Every class the IM databases store, made known to the table mapper by name at once: a stored
// message names its body's class, and a start that reads history before anything is written
// would otherwise meet body classes the mapper has not seen yet.
#pragma once

class IMStoredClasses final {
public:
    // Cheap after the first call and safe on any thread; the storage calls it before it opens
    // its databases.
    static void registerAll();
};
