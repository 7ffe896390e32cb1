// The UI kit module's class: empties the image loader's caches.
#pragma once

#include <functional>

class NUVO_Kit_iOS {
public:
    // Returns at once; a background queue empties the shared image loader's memory and disk
    // caches. Once the disk files are gone, "images清理完成" is logged and `success` (when
    // given) runs on the main thread.
    static void clearCacheWithSuccess(std::function<void()> success = nullptr);
};
