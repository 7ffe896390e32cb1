#include "institution/ZQFloatCompare.h"

#include <cfloat>
#include <cmath>

bool ZQFloatCompare::floatIsEqualNumber1(float number1, float number2)
{
    return std::fabs(number1 - number2) < FLT_EPSILON;
}

bool ZQFloatCompare::doubleIsEqualNumber1(float number1, float number2)
{
    // The bound narrows to single precision as well, so only numbers equal as floats pass.
    return std::fabs(number1 - number2) < float(DBL_EPSILON);
}

bool ZQFloatCompare::CGFloatIsEqualNumber1(double number1, float number2)
{
    return doubleIsEqualNumber1(float(number1), number2);
}
