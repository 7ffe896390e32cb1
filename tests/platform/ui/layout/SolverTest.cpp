/*
 * Tests the constraint solver on bare variables, without nodes or frames. A constraint is a linear
 * expression compared with zero, so x = 10 is written as x - 10 with Relation::Equal, and its
 * constant is -10. Leaving out the priority makes it required: it is met exactly or refused, while
 * optional ones get as close as stronger ones permit. The tests add, change and remove constraints
 * and read values straight afterwards, with no separate solve step. Most also call
 * checkInvariants(), where an empty string means the internal state is consistent.
 */
#include "ui/layout/Solver.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace ui::layout;

namespace {

// Wraps a variable in an expression with constant 0, so that the tests can write constraints with
// ordinary arithmetic.
Expression var(Variable v, double coefficient = 1.0)
{
    return Expression({{v, coefficient}}, 0.0);
}

}  // namespace

TEST(Solver, SolvesChainedRequiredEqualities)
{
    Solver s;
    const Variable x = s.newVariable(), y = s.newVariable(), z = s.newVariable();
    ASSERT_TRUE(s.addConstraint(var(x) - 10, Relation::Equal).isValid());
    ASSERT_TRUE(s.addConstraint(var(y) - var(x) - 5, Relation::Equal).isValid());
    // Reads z - 0.5y = 0, so the values follow the chain: x = 10, y = 10 + 5 = 15, z = 7.5.
    ASSERT_TRUE(s.addConstraint(var(z) - var(y, 0.5), Relation::Equal).isValid());
    EXPECT_DOUBLE_EQ(s.value(x), 10);
    EXPECT_DOUBLE_EQ(s.value(y), 15);
    EXPECT_DOUBLE_EQ(s.value(z), 7.5);
    EXPECT_EQ(s.checkInvariants(), QString());
}

// Each case: constraints on one variable x as (relation, constant, priority), meaning
// x relation constant; the expected value of x.
TEST(Solver, PrioritiesDecideBetweenConflictingConstraints)
{
    struct C {
        Relation relation;
        double value;
        double priority;
    };
    struct Case {
        const char *name;
        std::vector<C> constraints;
        double expected;
    };
    const std::vector<Case> cases = {
        {"required floor beats strong",
            {{Relation::GreaterOrEqual, 10, 1000}, {Relation::Equal, 5, 750}}, 10},
        {"stronger optional wins", {{Relation::Equal, 30, 250}, {Relation::Equal, 25, 500}}, 25},
        {"ceiling caps both",
            {{Relation::LessOrEqual, 20, 1000}, {Relation::Equal, 30, 250},
                {Relation::Equal, 25, 500}},
            20},
        // Five weak pulls never outweigh one constraint a level above.
        {"levels are lexicographic",
            {{Relation::Equal, 0, 250}, {Relation::Equal, 0, 250}, {Relation::Equal, 0, 250},
                {Relation::Equal, 0, 250}, {Relation::Equal, 0, 250}, {Relation::Equal, 100, 251}},
            100},
        {"same level: majority",
            {{Relation::Equal, 0, 250}, {Relation::Equal, 0, 250}, {Relation::Equal, 100, 250}}, 0},
        {"optional inequality holds when free",
            {{Relation::GreaterOrEqual, 44, 750}, {Relation::Equal, 10, 250}}, 44},
        {"optional inequality yields to stronger",
            {{Relation::GreaterOrEqual, 44, 250}, {Relation::Equal, 10, 750}}, 10},
        {"priority above 1000 is required",
            {{Relation::LessOrEqual, 3, 5000}, {Relation::Equal, 9, 999}}, 3},
    };
    for (const Case &c : cases) {
        Solver s;
        const Variable x = s.newVariable();
        // Optional constraints must be accepted even when they cannot be met; validity says
        // nothing about whether a constraint holds.
        for (const C &k : c.constraints)
            ASSERT_TRUE(s.addConstraint(var(x) - k.value, k.relation, k.priority).isValid())
                << c.name;
        EXPECT_NEAR(s.value(x), c.expected, 1e-9) << c.name;
        EXPECT_EQ(s.checkInvariants(), QString()) << c.name;
    }
}

TEST(Solver, UnsatisfiableRequiredConstraintIsReportedAndLeavesSolverUnchanged)
{
    struct Case {
        const char *name;
        Relation relation;
        double value;
    };
    // x >= 10 and x <= 30 are in; each case adds a conflicting required constraint.
    const std::vector<Case> cases = {
        {"equality outside the range", Relation::Equal, 40},
        {"ceiling below the floor", Relation::LessOrEqual, 5},
        {"floor above the ceiling", Relation::GreaterOrEqual, 31},
    };
    for (const Case &c : cases) {
        Solver s;
        const Variable x = s.newVariable(), y = s.newVariable();
        ASSERT_TRUE(s.addConstraint(var(x) - 10, Relation::GreaterOrEqual).isValid());
        ASSERT_TRUE(s.addConstraint(var(x) - 30, Relation::LessOrEqual).isValid());
        // A weak wish puts x at 20, inside the range, so a change left behind by the refused
        // constraint would show in the value.
        ASSERT_TRUE(s.addConstraint(var(x) - 20, Relation::Equal, Priority::kWeak).isValid());
        ASSERT_TRUE(s.addConstraint(var(y) - var(x) - 1, Relation::Equal).isValid());
        LayoutError error;
        // Stated on y, with y = x + 1, so it amounts to x compared with c.value. The conflict
        // surfaces only after substituting through the equality, for example x = 40 against x <=
        // 30.
        const ConstraintRef bad = s.addConstraint(var(y) - 1 - c.value, c.relation, 1000, &error);
        EXPECT_FALSE(bad.isValid()) << c.name;
        EXPECT_EQ(error.code, LayoutError::kUnsatisfiable) << c.name;
        EXPECT_EQ(error.domain, QStringLiteral("ui.layout"));
        // The count stays at the four constraints above; the refused one must leave no trace.
        EXPECT_EQ(s.constraintCount(), 4) << c.name;
        EXPECT_NEAR(s.value(x), 20, 1e-9) << c.name;
        EXPECT_EQ(s.checkInvariants(), QString()) << c.name;
        // The solver keeps working after the refusal.
        ASSERT_TRUE(s.addConstraint(var(x) - 12, Relation::Equal, Priority::kStrong).isValid());
        EXPECT_NEAR(s.value(y), 13, 1e-9) << c.name;
    }
}

TEST(Solver, ConstantOnlyAndDuplicateRequiredConstraints)
{
    Solver s;
    const Variable x = s.newVariable();
    LayoutError error;
    // An expression without variables is simply true or false: 0 = 0 and 5 >= 0 are accepted, 5 =
    // 0 and -5 >= 0 are refused.
    EXPECT_TRUE(s.addConstraint(Expression(0.0), Relation::Equal).isValid());
    EXPECT_FALSE(s.addConstraint(Expression(5.0), Relation::Equal, 1000, &error).isValid());
    EXPECT_EQ(error.code, LayoutError::kUnsatisfiable);
    EXPECT_TRUE(s.addConstraint(Expression(5.0), Relation::GreaterOrEqual).isValid());
    EXPECT_FALSE(s.addConstraint(Expression(-5.0), Relation::GreaterOrEqual).isValid());

    const ConstraintRef a = s.addConstraint(var(x) - 10, Relation::Equal);
    // 2x - 20 = 0 also says x = 10. It is redundant but must get a reference of its own, as the
    // two are changed and removed separately below.
    const ConstraintRef b = s.addConstraint(var(x, 2) - 20, Relation::Equal);  // the same line
    ASSERT_TRUE(a.isValid() && b.isValid());
    // Moving the redundant copy contradicts the first one.
    EXPECT_FALSE(s.setConstant(b, -30, &error));
    EXPECT_EQ(error.code, LayoutError::kUnsatisfiable);
    EXPECT_DOUBLE_EQ(s.constantOf(b), -20);
    // The copy now has to hold x at 10 alone. After that its constant can change, and x moves to
    // 30 / 2 = 15.
    EXPECT_TRUE(s.removeConstraint(a));
    EXPECT_DOUBLE_EQ(s.value(x), 10);
    EXPECT_TRUE(s.setConstant(b, -30));
    EXPECT_DOUBLE_EQ(s.value(x), 15);
    EXPECT_TRUE(s.removeConstraint(b));
    // A reference that was already removed is turned down with false, not treated as an error of
    // the program.
    EXPECT_FALSE(s.removeConstraint(b));
    EXPECT_FALSE(s.hasConstraint(b));
    EXPECT_EQ(s.checkInvariants(), QString());

    // Default-constructed and not obtained from newVariable(), so the solver does not know it.
    Variable stranger;
    EXPECT_FALSE(s.addConstraint(var(stranger), Relation::Equal, 1000, &error).isValid());
    EXPECT_EQ(error.code, LayoutError::kInvalidArgument);
}

TEST(Solver, RemovingConstraintsRestoresEarlierSolutions)
{
    Solver s;
    const Variable left = s.newVariable(), width = s.newVariable();
    ASSERT_TRUE(s.addConstraint(var(left), Relation::GreaterOrEqual).isValid());
    ASSERT_TRUE(s.addConstraint(var(left) + var(width) - 100, Relation::LessOrEqual).isValid());
    ASSERT_TRUE(s.addConstraint(var(width) - 40, Relation::Equal, Priority::kWeak).isValid());
    ASSERT_TRUE(s.addConstraint(var(left) - 10, Relation::Equal, Priority::kWeak).isValid());
    EXPECT_NEAR(s.value(left), 10, 1e-9);
    EXPECT_NEAR(s.value(width), 40, 1e-9);
    // Strong beats both weak wishes: left goes to 90, and since left + width may not exceed 100,
    // width gets as near to 40 as it can, 10.
    const ConstraintRef push = s.addConstraint(var(left) - 90, Relation::Equal, Priority::kStrong);
    EXPECT_NEAR(s.value(left), 90, 1e-9);
    EXPECT_NEAR(s.value(width), 10, 1e-9);
    // Now required: a width of at least 80 leaves left at most 20, so even the strong pull to 90
    // has to give way.
    const ConstraintRef wide = s.addConstraint(var(width) - 80, Relation::GreaterOrEqual);
    EXPECT_NEAR(s.value(left), 20, 1e-9);
    // left returns to its weak 10 and width stays at its floor of 80, as 10 + 80 still fits in
    // 100. Removing the floor then brings back 40.
    EXPECT_TRUE(s.removeConstraint(push));
    EXPECT_NEAR(s.value(left), 10, 1e-9);
    EXPECT_NEAR(s.value(width), 80, 1e-9);
    EXPECT_TRUE(s.removeConstraint(wide));
    EXPECT_NEAR(s.value(width), 40, 1e-9);
    EXPECT_EQ(s.checkInvariants(), QString());
}

TEST(Solver, SetConstantMovesSolutionAndRollsBackConflicts)
{
    Solver s;
    const Variable x = s.newVariable(), y = s.newVariable();
    ASSERT_TRUE(s.addConstraint(var(x), Relation::GreaterOrEqual).isValid());
    const ConstraintRef cap = s.addConstraint(var(x) - 50, Relation::LessOrEqual);
    const ConstraintRef gap = s.addConstraint(var(y) - var(x) - 8, Relation::Equal);
    const ConstraintRef pull = s.addConstraint(var(x) - 30, Relation::Equal, Priority::kStrong);
    EXPECT_NEAR(s.value(y), 38, 1e-9);
    // The constant is that of the expression, so -70 means x = 70. The change succeeds although
    // the ceiling of 50 holds x back, because the pull is optional.
    EXPECT_TRUE(s.setConstant(pull, -70));
    EXPECT_NEAR(s.value(x), 50, 1e-9);
    // Raising the ceiling to 100 frees the pull, which was stored as 70 all along, and x moves
    // there.
    EXPECT_TRUE(s.setConstant(cap, -100));
    EXPECT_NEAR(s.value(x), 70, 1e-9);
    // The gap becomes y = x + 20, hence 70 + 20 = 90.
    EXPECT_TRUE(s.setConstant(gap, -20));
    EXPECT_NEAR(s.value(y), 90, 1e-9);
    LayoutError error;
    EXPECT_FALSE(s.setConstant(cap, 10, &error));  // x <= -10 against x >= 0
    EXPECT_EQ(error.code, LayoutError::kUnsatisfiable);
    EXPECT_NEAR(s.value(x), 70, 1e-9);
    EXPECT_DOUBLE_EQ(s.constantOf(cap), -100);
    EXPECT_EQ(s.checkInvariants(), QString());
    // A default-constructed reference names no constraint and gives a different error from a
    // conflict.
    EXPECT_FALSE(s.setConstant(ConstraintRef{}, 1, &error));
    EXPECT_EQ(error.code, LayoutError::kUnknownConstraint);
}

TEST(Solver, EditVariablesFollowSuggestionsWithinRequiredBounds)
{
    Solver s;
    const Variable x = s.newVariable(), mid = s.newVariable();
    ASSERT_TRUE(s.addConstraint(var(x), Relation::GreaterOrEqual).isValid());
    ASSERT_TRUE(s.addConstraint(var(x) - 100, Relation::LessOrEqual).isValid());
    // Reads 2 mid = x + 100, so mid follows any edit of x as 50 + x / 2.
    ASSERT_TRUE(s.addConstraint(var(mid, 2) - var(x) - 100, Relation::Equal).isValid());
    LayoutError error;
    ASSERT_TRUE(s.addEditVariable(x, Priority::kStrong));
    // A variable can be under edit once at a time, and never as required: a suggestion must be
    // able to yield to the bounds.
    EXPECT_FALSE(s.addEditVariable(x, Priority::kStrong, &error));
    EXPECT_EQ(error.code, LayoutError::kDuplicateEdit);
    EXPECT_FALSE(s.addEditVariable(mid, Priority::kRequired, &error));
    EXPECT_EQ(error.code, LayoutError::kRequiredEdit);
    // The values leave the range on both sides and come back, so a bound reached by one suggestion
    // must not hold the next. For 150, x stops at 100 and mid is 100; for 99.5, mid is 99.75.
    for (double v : {40.0, 150.0, -20.0, 99.5, 0.0}) {
        ASSERT_TRUE(s.suggestValue(x, v));
        const double expected = std::clamp(v, 0.0, 100.0);
        EXPECT_NEAR(s.value(x), expected, 1e-9) << v;
        EXPECT_NEAR(s.value(mid), 50 + expected / 2, 1e-9) << v;
        EXPECT_EQ(s.checkInvariants(), QString());
    }
    // Ends the edit, after which suggestions for x are refused.
    EXPECT_TRUE(s.removeEditVariable(x));
    EXPECT_FALSE(s.suggestValue(x, 3, &error));
    EXPECT_EQ(error.code, LayoutError::kUnknownConstraint);
}

// Random constraint sets, changed incrementally, must keep the tableau sound and reach the same
// optimum as a solver built from scratch from what is left.
TEST(Solver, IncrementalChangesMatchAFreshSolve)
{
    // The test's own record of a constraint. It is enough to build the same constraint in another
    // solver, so constant must follow each accepted change.
    struct RowPlan {
        std::vector<std::pair<int, double>> terms;
        double constant;
        Relation relation;
        double priority;
        ConstraintRef ref;
    };
    // 1000 appears twice to make a third of the constraints required; 250 and 251 put two levels
    // right next to each other.
    const std::vector<double> priorities = {1000, 1000, 750, 500, 250, 251};
    // The seed is fixed, so a failing round and step can be run again.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 60; ++round) {
        Solver s;
        std::vector<Variable> vars;
        for (int i = 0; i < 8; ++i)
            vars.push_back(s.newVariable());
        std::vector<RowPlan> live;
        auto build = [&vars](const RowPlan &plan) {
            Expression e(plan.constant);
            for (auto [i, c] : plan.terms)
                e.add(vars[i], c);
            return e;
        };
        for (int step = 0; step < 60; ++step) {
            const int op = rng.bounded(10);
            // Out of ten draws six add, two remove and two change a constant. With nothing live,
            // an add is forced, because the other branches index into live.
            if (op < 6 || live.empty()) {
                RowPlan plan;
                const int n = 1 + rng.bounded(3);
                // The upper bound is exclusive, so coefficients run from -3 to 3. Zero and
                // repeated variables can occur, which also produces constraints with no variable
                // left.
                for (int k = 0; k < n; ++k)
                    plan.terms.push_back({rng.bounded(8), double(rng.bounded(-3, 4))});
                plan.constant = double(rng.bounded(-100, 100));
                plan.relation = Relation(rng.bounded(3));
                plan.priority = priorities[rng.bounded(int(priorities.size()))];
                plan.ref = s.addConstraint(build(plan), plan.relation, plan.priority);
                if (plan.ref.isValid()) {
                    live.push_back(plan);
                } else {
                    // Only required constraints may be refused. The plan is then dropped, as the
                    // solver did not take it.
                    ASSERT_TRUE(Priority::isRequired(plan.priority));
                }
            } else if (op < 8) {
                const int i = rng.bounded(int(live.size()));
                ASSERT_TRUE(s.removeConstraint(live[i].ref));
                live.erase(live.begin() + i);
            } else {
                RowPlan &plan = live[rng.bounded(int(live.size()))];
                const double c = double(rng.bounded(-100, 100));
                if (s.setConstant(plan.ref, c)) {
                    plan.constant = c;
                } else {
                    // On refusal plan.constant keeps its old value, matching the solver's
                    // rollback.
                    ASSERT_TRUE(Priority::isRequired(plan.priority));
                }
            }
            ASSERT_EQ(s.checkInvariants(), QString()) << round << " " << step;
        }
        // Violations per priority level, weakest last: the fresh solve must match them.
        auto violations = [&](const std::function<double(Variable)> &value) {
            // Sorted from the strongest level down, so the comparison below meets stronger levels
            // first.
            std::map<double, double, std::greater<>> perLevel;
            for (const RowPlan &plan : live) {
                double v = plan.constant;
                for (auto [i, c] : plan.terms)
                    v += c * value(vars[i]);
                // The amount by which the constraint is missed: x - 10 <= 0 at x = 13 gives 3, at
                // x = 8 gives 0.
                double bad = plan.relation == Relation::Equal ? std::abs(v)
                    : plan.relation == Relation::LessOrEqual  ? std::max(0.0, v)
                                                              : std::max(0.0, -v);
                if (Priority::isRequired(plan.priority)) {
                    EXPECT_LT(bad, 1e-6) << round;
                }
                // Adds the key even when nothing is violated, so both solvers yield the same set
                // of levels and can be walked in step.
                perLevel[plan.priority] += bad;
            }
            return perLevel;
        };
        Solver fresh;
        std::vector<Variable> freshVars;
        for (int i = 0; i < 8; ++i)
            freshVars.push_back(fresh.newVariable());
        for (const RowPlan &plan : live) {
            Expression e(plan.constant);
            for (auto [i, c] : plan.terms)
                e.add(freshVars[i], c);
            // These constraints all held together in the first solver, so none may be refused
            // here.
            ASSERT_TRUE(fresh.addConstraint(e, plan.relation, plan.priority).isValid());
        }
        // Violations are compared instead of variable values, because an optimum need not be
        // unique: with x pulled to 0 and to 100 at the same level, any x between costs 100.
        const auto got = violations([&s](Variable v) { return s.value(v); });
        const auto want = violations([&fresh, &vars, &freshVars](Variable v) {
            // The lambda receives a variable of the first solver and finds its counterpart in the
            // new one by position, since variables are not shared between solvers.
            const auto at = std::find(vars.begin(), vars.end(), v) - vars.begin();
            return fresh.value(freshVars[std::size_t(at)]);
        });
        ASSERT_EQ(got.size(), want.size());
        for (auto it = got.begin(), jt = want.begin(); it != got.end(); ++it, ++jt) {
            EXPECT_NEAR(it->second, jt->second, 1e-6)
                << "round " << round << " level " << it->first;
            if (std::abs(it->second - jt->second) > 1e-6)
                break;  // weaker levels may differ once a stronger one does
        }
    }
}
