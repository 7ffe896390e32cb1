// Variables, linear expressions and relations of the constraint solver, as plain values.
#pragma once

#include <QtGlobal>

#include <limits>
#include <vector>

namespace ui::layout {

// A variable of one Solver: an index the solver hands out; it means nothing to another solver.
struct Variable {
    static constexpr quint32 kInvalid = std::numeric_limits<quint32>::max();
    quint32 id = kInvalid;

    bool isValid() const { return id != kInvalid; }
    friend bool operator==(Variable a, Variable b) { return a.id == b.id; }
};

struct Term {
    Variable variable;
    double coefficient = 1.0;
};

// sum(coefficient * variable) + constant.
class Expression {
public:
    Expression() = default;
    Expression(double constant) : _constant(constant) { }  // NOLINT: numbers read as expressions
    Expression(Variable v) { _terms.push_back({v, 1.0}); }  // NOLINT: same for variables
    Expression(std::vector<Term> terms, double constant)
        : _terms(std::move(terms)), _constant(constant)
    { }

    const std::vector<Term> &terms() const { return _terms; }
    double constant() const { return _constant; }
    void setConstant(double c) { _constant = c; }

    Expression &add(Variable v, double coefficient)
    {
        _terms.push_back({v, coefficient});
        return *this;
    }
    Expression &operator+=(const Expression &o)
    {
        _terms.insert(_terms.end(), o._terms.begin(), o._terms.end());
        _constant += o._constant;
        return *this;
    }
    Expression &operator-=(const Expression &o) { return *this += o * -1.0; }
    Expression &operator*=(double f)
    {
        for (Term &t : _terms)
            t.coefficient *= f;
        _constant *= f;
        return *this;
    }
    friend Expression operator+(Expression a, const Expression &b) { return a += b; }
    friend Expression operator-(Expression a, const Expression &b) { return a -= b; }
    friend Expression operator*(Expression a, double f) { return a *= f; }
    friend Expression operator*(double f, Expression a) { return a *= f; }
    friend Expression operator-(Expression a) { return a *= -1.0; }

private:
    std::vector<Term> _terms;
    double _constant = 0.0;
};

enum class Relation : quint8 { Equal, LessOrEqual, GreaterOrEqual };

// Priorities on the 1..1000 scale; 1000 is required, every level below is strictly weaker
// than the one above it, however many constraints of the weaker level are violated.
namespace Priority {
constexpr double kRequired = 1000.0;
constexpr double kStrong = 750.0;
constexpr double kMedium = 500.0;
constexpr double kWeak = 250.0;
constexpr double kLowest = 1.0;

inline double clamp(double p)
{
    return p < kLowest ? kLowest : (p > kRequired ? kRequired : p);
}
inline bool isRequired(double p)
{
    return p >= kRequired;
}
}  // namespace Priority

}  // namespace ui::layout
