/*
 * Unpacks colour bytes into fractions of 255.
 */
#include "api/UIColorUtils.h"

namespace UIColorUtils {

ui::Color colorWithARGB_Utils(quint32 argb)
{
    // Zero is therefore opaque black; 0x01000000 gives alpha 1/255.
    const double alpha = argb < 0x1000000u ? 1.0 : double((argb >> 24) & 0xff) / 255.0;
    return ui::Color(double((argb >> 16) & 0xff) / 255.0, double((argb >> 8) & 0xff) / 255.0,
        double(argb & 0xff) / 255.0, alpha);
}

}  // namespace UIColorUtils
