/*
 * Splits a packed number into bytes scaled to 0..1.
 */
#include "api/UIColorQuillet.h"

namespace UIColorQuillet {

ui::Color zq_colorWithARGB(quint32 argb)
{
    // 0x80FF0000 gives 128/255, about 0.5.
    const double alpha = argb < 0x1000000u ? 1.0 : ((argb >> 24) & 0xFF) / 255.0;
    return ui::Color(
        ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, alpha);
}

}  // namespace UIColorQuillet
