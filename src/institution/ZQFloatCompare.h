// Comparisons of floating-point numbers within the machine epsilon, all in single precision.
#pragma once

class ZQFloatCompare final {
public:
    ZQFloatCompare() = delete;

    // |a - b| < 2^-23, the difference taken in single precision.
    [[nodiscard]] static bool floatIsEqualNumber1(float number1, float number2);
    // |a - b| < 2^-52 held in single precision, the difference taken in single precision.
    [[nodiscard]] static bool doubleIsEqualNumber1(float number1, float number2);
    // The first narrowed to single precision, then doubleIsEqualNumber1.
    [[nodiscard]] static bool CGFloatIsEqualNumber1(double number1, float number2);
};
