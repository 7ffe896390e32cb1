// Numbers shared by the solver's files: tolerances and the pivot guard.
#pragma once

namespace ui::layout::solvernumbers {

constexpr double kEps = 1e-8;
constexpr double kInfeasibleEps = 1e-7;
// A guard against numerical cycling; real layouts pivot a handful of times per change.
constexpr int kMaxPivots = 1000000;

inline bool nearZero(double v)
{
    return v < kEps && v > -kEps;
}

}  // namespace ui::layout::solvernumbers
