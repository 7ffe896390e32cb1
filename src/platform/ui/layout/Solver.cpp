/*
 * Keeps linear constraints as a simplex tableau and solves it again step by step as they are
 * added, removed or given new constants. addConstraint turns an expression into an equation with
 * extra symbols, enters it and optimises; the Info it stores remembers those symbols, and
 * removeConstraint and shiftConstant find the constraint's traces through them. Edit variables are
 * optional equalities on the same path, with suggestValue rewriting the constant. A symbol is
 * either basic, with a row that gives its value, or parametric and zero.
 */
#include "ui/layout/Solver.h"

#include "ui/layout/SolverNumbers.h"

#include <algorithm>
#include <cmath>

namespace ui::layout {

using namespace solvernumbers;

Solver::Solver() = default;
Solver::~Solver() = default;

// Generations start over with the cleared slots, so callers must drop the refs they hold: an old
// ref {0, 0} would name the first new constraint.
void Solver::reset()
{
    _kinds.clear();
    _rows.clear();
    _cols.clear();
    _freeSymbols.clear();
    _objective.clear();
    _artificial = Objective{};
    _artificialActive = false;
    _infeasible.clear();
    _infos.clear();
    _freeInfos.clear();
    _edits.clear();
    _liveConstraints = 0;
}

Variable Solver::newVariable()
{
    return Variable{newSymbol(Kind::External)};
}

void Solver::releaseVariable(Variable v)
{
    if (!v.isValid() || v.id >= _kinds.size() || _kinds[v.id] != Kind::External)
        return;
    // An edit is itself a constraint on the variable, so it has to go before the symbol is purged
    // and its id freed.
    removeEditVariable(v);
    purgeSymbol(v.id);
    freeSymbol(v.id);
}

double Solver::value(Variable v) const
{
    // Parametric symbols are zero in the current solution, so a basic variable's value is just its
    // row's constant and a variable without a row reads 0.
    if (!v.isValid() || v.id >= _rows.size() || !_rows[v.id].basic)
        return 0.0;
    return _rows[v.id].constant;
}

// The objective is written in parametric symbols, so a basic error appears there as its row.
// Taking its cost of 1 out therefore means subtracting that whole row.
void Solver::removeErrorEffects(Sym error, double priority)
{
    Objective &o = objectiveFor(priority);
    if (_rows[error].basic)
        o.addRow(_rows[error], -1.0);
    else
        o.add(error, -1.0);
}

ConstraintRef Solver::addConstraint(
    const Expression &expression, Relation relation, double priority, LayoutError *error)
{
    auto fail = [error](int code, const QString &message) {
        if (error)
            *error = LayoutError::make(code, message);
        return ConstraintRef{};
    };
    // Checked before any symbol is made, so a bad variable needs no rollback.
    for (const Term &t : expression.terms()) {
        if (!t.variable.isValid() || t.variable.id >= _kinds.size()
            || _kinds[t.variable.id] != Kind::External)
            return fail(LayoutError::kInvalidArgument, QStringLiteral("unknown variable"));
    }
    priority = Priority::clamp(priority);
    const bool required = Priority::isRequired(priority);

    // Symbols first: making one may grow the row table, which must not move a row in use.
    Info info;
    info.priority = priority;
    info.constant = expression.constant();
    if (relation == Relation::Equal) {
        if (required) {
            // A required equality leaves no room for error. The dummy has to stay zero and serves
            // as the constraint's handle in the tableau.
            info.marker = newSymbol(Kind::Dummy);
            info.markerCoeff = 1.0;
        } else {
            // The two errors take up the miss in either direction, as expr - marker + other = 0:
            // expr = 3 gives marker 3, expr = -3 gives other 3.
            info.marker = newSymbol(Kind::Error);
            info.other = newSymbol(Kind::Error);
            info.markerCoeff = -1.0;
            info.otherCoeff = 1.0;
            info.hasOther = true;
        }
    } else {
        // expr <= 0 becomes expr + slack = 0; expr >= 0 becomes expr - slack = 0.
        const double coeff = relation == Relation::LessOrEqual ? 1.0 : -1.0;
        info.marker = newSymbol(Kind::Slack);
        info.markerCoeff = coeff;
        // The error works against the slack: for an optional expr <= 0 the equation is expr +
        // slack - error = 0, so expr = 7 is allowed at the cost of error = 7.
        if (!required) {
            info.other = newSymbol(Kind::Error);
            info.otherCoeff = -coeff;
            info.hasOther = true;
        }
    }

    Row row;
    row.constant = expression.constant();
    // Merges equal symbols and drops a cell that cancels out, by moving the last cell into its
    // place; the order of cells carries no meaning.
    auto addTo = [&row](Sym s, double c) {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            if (row.cells[i].sym == s) {
                row.cells[i].coeff += c;
                if (nearZero(row.cells[i].coeff)) {
                    row.cells[i] = row.cells.back();
                    row.cells.pop_back();
                }
                return;
            }
        }
        if (!nearZero(c))
            row.cells.push_back({s, c});
    };
    // Basic variables are replaced by their rows, because a row may hold parametric symbols only.
    for (const Term &t : expression.terms()) {
        const Row &basic = _rows[t.variable.id];
        if (basic.basic) {
            row.constant += t.coefficient * basic.constant;
            for (const Cell &c : basic.cells)
                addTo(c.sym, t.coefficient * c.coeff);
        } else {
            addTo(t.variable.id, t.coefficient);
        }
    }
    row.cells.push_back({info.marker, info.markerCoeff});
    if (info.hasOther)
        row.cells.push_back({info.other, info.otherCoeff});
    if (!required) {
        Objective &level = objectiveFor(priority);
        // An inequality's marker is a slack, and slack costs nothing; just the errors are charged.
        if (_kinds[info.marker] == Kind::Error)
            level.add(info.marker, 1.0);
        level.add(info.other, 1.0);
    }
    // Makes the constant non-negative, so that solving for a symbol with a negative coefficient
    // gives it a feasible value. Optional x == 10 starts as x - 10 - e1 + e2 = 0 and becomes -x +
    // 10 + e1 - e2 = 0.
    if (row.constant < 0.0) {
        row.constant = -row.constant;
        for (Cell &c : row.cells)
            c.coeff = -c.coeff;
    }

    // Takes the new symbols out again. No Info slot has been filled yet, so the slots and the live
    // count need no undoing.
    auto rollback = [this, &info] {
        for (Sym s : {info.marker, info.other}) {
            if (s == info.other && !info.hasOther)
                continue;
            purgeSymbol(s);
            freeSymbol(s);
        }
        optimizeMain();
    };

    // Subject: an unrestricted variable first, then a new slack or error symbol that can take
    // the row's (non-negative) constant.
    Sym subject = kNoSymbol;
    bool allDummies = true;
    for (const Cell &c : row.cells) {
        const Kind kind = _kinds[c.sym];
        if (kind == Kind::External) {
            subject = c.sym;
            break;
        }
        if (kind != Kind::Dummy)
            allDummies = false;
    }
    if (subject == kNoSymbol) {
        // With x held at 10 by a required equality, adding x <= 25 gives 15 + d - s = 0, where d
        // is that equality's dummy, so s enters with value 15. For x <= 5 the slack's coefficient
        // is positive and no subject is found here.
        for (Sym s : {info.marker, info.other}) {
            if ((s != info.other || info.hasOther) && restricted(s)
                && row.coefficientFor(s) < 0.0) {
                subject = s;
                break;
            }
        }
    }
    // Dummies are all zero, so the row demands that its constant be zero too. After a required x
    // == 10, a second x == 10 leaves 0 and is kept as redundant with its dummy basic; x == 12
    // leaves 2 and fails.
    if (subject == kNoSymbol && allDummies) {
        if (!nearZero(row.constant)) {
            rollback();
            return fail(LayoutError::kUnsatisfiable,
                QStringLiteral("required constraint conflicts with other required ones"));
        }
        subject = info.marker;
    }
    if (subject == kNoSymbol) {
        if (!addWithArtificialVariable(std::move(row), info.marker, info.other)) {
            rollback();
            return fail(LayoutError::kUnsatisfiable,
                QStringLiteral("required constraint conflicts with other required ones"));
        }
    } else {
        // The subject must leave the existing rows before its own row goes in, and substitute
        // needs the row before it is moved away.
        solveFor(row, subject);
        substitute(subject, row);
        insertRow(subject, std::move(row));
    }
    optimizeMain();

    quint32 index;
    if (!_freeInfos.empty()) {
        index = _freeInfos.back();
        _freeInfos.pop_back();
        // The slot's generation was raised when its last constraint was removed; carrying it over
        // keeps older refs to the slot stale.
        info.generation = _infos[index].generation;
        _infos[index] = info;
    } else {
        index = quint32(_infos.size());
        _infos.push_back(info);
    }
    _infos[index].live = true;
    ++_liveConstraints;
    return ConstraintRef{index, _infos[index].generation};
}

const Solver::Info *Solver::infoFor(ConstraintRef ref) const
{
    if (!ref.isValid() || ref.index >= _infos.size())
        return nullptr;
    const Info &info = _infos[ref.index];
    return info.live && info.generation == ref.generation ? &info : nullptr;
}

bool Solver::hasConstraint(ConstraintRef ref) const
{
    return infoFor(ref) != nullptr;
}

// Gives 0 for a stale ref as well, so use hasConstraint to tell that from a real constant of 0.
double Solver::constantOf(ConstraintRef ref) const
{
    const Info *info = infoFor(ref);
    return info ? info->constant : 0.0;
}

bool Solver::removeConstraint(ConstraintRef ref)
{
    const Info *found = infoFor(ref);
    if (!found)
        return false;
    Info &info = _infos[ref.index];
    // The costs come out first, while the errors' rows still show what they contribute to the
    // objective; the pivot below would change those rows.
    if (_kinds[info.marker] == Kind::Error)
        removeErrorEffects(info.marker, info.priority);
    if (info.hasOther)
        removeErrorEffects(info.other, info.priority);
    // A parametric marker is spread over other rows, so it is first made basic to gather the
    // constraint into one row that can be dropped.
    if (!_rows[info.marker].basic) {
        const Sym leaving = markerLeavingRow(info.marker);
        if (leaving != kNoSymbol)
            pivot(leaving, info.marker);
    }
    // The marker's row is the constraint's own equation; dropping it removes the constraint.
    purgeSymbol(info.marker);
    freeSymbol(info.marker);
    if (info.hasOther) {
        purgeSymbol(info.other);
        freeSymbol(info.other);
    }
    info.live = false;
    ++info.generation;
    _freeInfos.push_back(ref.index);
    --_liveConstraints;
    // The removed constraint may have been holding the others back from a better solution.
    optimizeMain();
    return true;
}

Solver::Shift Solver::shiftConstant(const Info &info, double delta)
{
    // With the expression's constant moved by delta, the marker m (coefficient k) of the new
    // system relates to the old one by m_old = m_new + delta / k; rewriting the tableau in m_new
    // touches only the constants. A basic companion error symbol absorbs it in one row.
    Sym m = info.marker;
    double k = info.markerCoeff;
    if (!_rows[m].basic && info.hasOther && _rows[info.other].basic) {
        m = info.other;
        k = info.otherCoeff;
    }
    // For a required x - 10 = 0 the row is x = 10 - d. Changing the constant to -20 gives delta
    // -10, k = 1 and shift -10, so x's constant becomes 10 + (-1)(-10) = 20.
    const double shift = delta / k;
    if (_rows[m].basic) {
        Row &row = _rows[m];
        row.constant -= shift;
        // A basic dummy has to be zero, so any other constant is a conflict. The row is put back
        // here, which is why setConstant does not shift back after Rejected.
        if (_kinds[m] == Kind::Dummy && !nearZero(row.constant)) {
            row.constant += shift;
            return Shift::Rejected;
        }
        if (restricted(m) && row.constant < -kInfeasibleEps)
            _infeasible.push_back(m);
    } else {
        for (Sym r : _cols[m]) {
            Row &row = _rows[r];
            row.constant += row.coefficientFor(m) * shift;
            if (restricted(r) && row.constant < -kInfeasibleEps)
                _infeasible.push_back(r);
        }
    }
    // Restricted rows that went negative were queued above for the dual simplex to repair.
    return dualOptimize() ? Shift::Done : Shift::Infeasible;
}

bool Solver::setConstant(ConstraintRef ref, double constant, LayoutError *error)
{
    if (!infoFor(ref)) {
        if (error)
            *error = LayoutError::make(
                LayoutError::kUnknownConstraint, QStringLiteral("constraint is not in the solver"));
        return false;
    }
    Info &info = _infos[ref.index];
    const double delta = constant - info.constant;
    if (delta == 0.0)
        return true;
    const Shift shift = shiftConstant(info, delta);
    if (shift != Shift::Done) {
        // The dual simplex kept the objective optimal while it failed, so shifting back and
        // running it again lands on the old, feasible solution.
        if (shift == Shift::Infeasible)
            shiftConstant(info, -delta);
        if (error)
            *error = LayoutError::make(LayoutError::kUnsatisfiable,
                QStringLiteral("new constant conflicts with required constraints"));
        return false;
    }
    // Stored on success only, since the next delta is measured from the constant the tableau
    // really holds.
    info.constant = constant;
    return true;
}

bool Solver::addEditVariable(Variable v, double priority, LayoutError *error)
{
    if (hasEditVariable(v)) {
        if (error)
            *error = LayoutError::make(LayoutError::kDuplicateEdit,
                QStringLiteral("variable already has an edit constraint"));
        return false;
    }
    // Clamped before the test, as addConstraint does, so both agree on what counts as required.
    if (Priority::isRequired(Priority::clamp(priority))) {
        if (error)
            *error = LayoutError::make(
                LayoutError::kRequiredEdit, QStringLiteral("edit constraints cannot be required"));
        return false;
    }
    // Pinned at the variable's present value, so starting an edit does not move it by itself.
    const ConstraintRef ref
        = addConstraint(Expression(v) - Expression(value(v)), Relation::Equal, priority, error);
    if (!ref.isValid())
        return false;
    _edits.push_back({v, ref});
    return true;
}

bool Solver::removeEditVariable(Variable v)
{
    for (std::size_t i = 0; i < _edits.size(); ++i) {
        if (_edits[i].variable == v) {
            // The result is ignored: the edit entry goes even if its constraint has already been
            // removed.
            removeConstraint(_edits[i].ref);
            _edits.erase(_edits.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

bool Solver::hasEditVariable(Variable v) const
{
    return std::any_of(
        _edits.begin(), _edits.end(), [v](const Edit &e) { return e.variable == v; });
}

bool Solver::suggestValue(Variable v, double value, LayoutError *error)
{
    for (const Edit &e : _edits) {
        // The edit's expression is v - value, hence the sign: suggesting 40 sets the constant to
        // -40, which reads v - 40 = 0.
        if (e.variable == v)
            return setConstant(e.ref, -value, error);
    }
    if (error)
        *error = LayoutError::make(
            LayoutError::kUnknownConstraint, QStringLiteral("variable has no edit constraint"));
    return false;
}

}  // namespace ui::layout
