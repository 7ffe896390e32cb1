#include "NSStringuntils.h"

#include "NSStringutils.h"

namespace NSStringuntils {

bool isUrl(const QString &text)
{
    return NSStringutils::isUrl(text);
}

}  // namespace NSStringuntils
