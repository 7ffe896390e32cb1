// The tableau half of Solver: rows, columns, pivots and the primal and dual simplex.
#include "ui/layout/Solver.h"

#include "ui/layout/SolverNumbers.h"

#include <algorithm>
#include <cmath>

namespace ui::layout {

using namespace solvernumbers;

namespace {
// Fills the gap with the last entry, so list order is not kept. Only the first match goes, which
// is enough because a column lists each row once.
void eraseFrom(std::vector<quint32> &list, quint32 value)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}
}  // namespace

double Solver::Row::coefficientFor(Sym s) const
{
    for (const Cell &c : cells) {
        if (c.sym == s)
            return c.coeff;
    }
    return 0.0;
}

// `where` maps a symbol to its index in `cells`, with -1 for absent. It grows only in add, so it
// can be shorter than the symbol count and needs the range check.
double Solver::Objective::coefficientFor(Sym s) const
{
    if (s >= where.size() || where[s] < 0)
        return 0.0;
    return cells[where[s]].coeff;
}

// Merges a term and keeps `where` and `negatives` in step. Every symbol below -kEps is in
// `negatives`, but the list may also hold stale or repeated symbols, which enteringSymbol
// tolerates.
void Solver::Objective::add(Sym s, double c)
{
    if (s >= where.size())
        where.resize(std::max<std::size_t>(s + 1, where.size() * 2), -1);
    const int i = where[s];
    if (i >= 0) {
        // The old value shows whether this change crosses below -kEps; a symbol that was already
        // below is already listed.
        const double old = cells[i].coeff;
        cells[i].coeff += c;
        if (nearZero(cells[i].coeff))
            take(s);
        else if (cells[i].coeff < -kEps && old >= -kEps)
            negatives.push_back(s);
    } else if (!nearZero(c)) {
        where[s] = int(cells.size());
        cells.push_back({s, c});
        if (c < -kEps)
            negatives.push_back(s);
    }
}

// Adds factor times the row, constant included. With 3 + 2x and x = 4 + y, substitute takes the 2
// and calls this, giving 11 + 2y.
void Solver::Objective::addRow(const Row &row, double factor)
{
    constant += factor * row.constant;
    for (const Cell &c : row.cells)
        add(c.sym, factor * c.coeff);
}

// Leaves `_cols` untouched, so the caller must drop or detach the column entry itself.
double Solver::Row::take(Sym s)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].sym == s) {
            const double c = cells[i].coeff;
            cells[i] = cells.back();
            cells.pop_back();
            return c;
        }
    }
    return 0.0;
}

double Solver::Objective::take(Sym s)
{
    if (s >= where.size() || where[s] < 0)
        return 0.0;
    const int i = where[s];
    const double c = cells[i].coeff;
    // If s is the last cell, it is copied onto itself and its index rewritten, so the -1 has to be
    // stored after that.
    cells[i] = cells.back();
    where[cells[i].sym] = i;
    cells.pop_back();
    where[s] = -1;
    return c;
}

// Symbols index `_kinds`, `_rows` and `_cols` alike, so the three grow together. A reused symbol
// gets only a new kind; its row and column must already be empty.
Solver::Sym Solver::newSymbol(Kind kind)
{
    if (!_freeSymbols.empty()) {
        const Sym s = _freeSymbols.back();
        _freeSymbols.pop_back();
        _kinds[s] = kind;
        return s;
    }
    const Sym s = Sym(_kinds.size());
    _kinds.push_back(kind);
    _rows.emplace_back();
    _cols.emplace_back();
    return s;
}

// Clears nothing but the kind. The symbol must be out of every row, column and objective first, or
// its next owner inherits those terms.
void Solver::freeSymbol(Sym s)
{
    _kinds[s] = Kind::Unused;
    _freeSymbols.push_back(s);
}

// Adds c times s to a row and mirrors the change in `_cols`. Terms that cancel to near zero are
// removed from both, so rounding residue does not pile up as cells.
void Solver::addCell(Sym rowSym, Sym s, double c)
{
    Row &row = _rows[rowSym];
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i].sym != s)
            continue;
        row.cells[i].coeff += c;
        if (nearZero(row.cells[i].coeff)) {
            row.cells[i] = row.cells.back();
            row.cells.pop_back();
            eraseFrom(_cols[s], rowSym);
        }
        return;
    }
    if (nearZero(c))
        return;
    row.cells.push_back({s, c});
    _cols[s].push_back(rowSym);
}

void Solver::insertRow(Sym basic, Row row)
{
    row.basic = true;
    // Columns are registered before the move, which empties the row's cells.
    for (const Cell &c : row.cells)
        _cols[c.sym].push_back(basic);
    _rows[basic] = std::move(row);
}

Solver::Row Solver::takeRow(Sym basic)
{
    Row row = std::move(_rows[basic]);
    // Leaves a defined, non-basic row without cells, as checkInvariants expects of a parametric
    // symbol.
    _rows[basic] = Row{};
    for (const Cell &c : row.cells)
        eraseFrom(_cols[c.sym], basic);
    row.basic = false;
    return row;
}

// Replaces s by its expression in every row and objective. With r = 5 + 2s and s = 3 - t, r
// becomes 11 - 2t. The source must not contain s.
void Solver::substitute(Sym s, const Row &src)
{
    std::vector<Sym> col;
    // The column is detached whole because Row::take does not update `_cols`, and addCell edits
    // other columns during the loop.
    col.swap(_cols[s]);
    for (Sym r : col) {
        const double a = _rows[r].take(s);
        _rows[r].constant += a * src.constant;
        for (const Cell &c : src.cells)
            addCell(r, c.sym, a * c.coeff);
        // Queues the row for dualOptimize. A row may be queued twice or recover later, so the
        // check is repeated there.
        if (restricted(r) && _rows[r].constant < -kInfeasibleEps)
            _infeasible.push_back(r);
    }
    for (Objective &o : _objective) {
        const double a = o.take(s);
        if (a != 0.0)
            o.addRow(src, a);
    }
    // The phase-one objective must follow each pivot too, but only while addWithArtificialVariable
    // is running.
    if (_artificialActive) {
        const double a = _artificial.take(s);
        if (a != 0.0)
            _artificial.addRow(src, a);
    }
    col.clear();
    if (_cols[s].empty())
        _cols[s].swap(col);  // keeps the column's capacity for the symbol's next life
}

// Reads the row as 0 = constant + terms and isolates s: 0 = 6 + 2s - 4t gives f = -0.5 and s = -3
// + 2t. The row must hold s, or this divides by zero.
void Solver::solveFor(Row &row, Sym s)
{
    const double f = -1.0 / row.take(s);
    row.constant *= f;
    for (Cell &c : row.cells)
        c.coeff *= f;
}

// Turns basic = row into 0 = row - basic before solving: x = 6 + 2s becomes s = -3 + 0.5x.
void Solver::solveForSwap(Row &row, Sym basic, Sym s)
{
    row.cells.push_back({basic, -1.0});
    solveFor(row, s);
}

// The leaving row is taken out first so that it is not substituted into itself, and goes back
// under the entering symbol once no other row holds that symbol.
void Solver::pivot(Sym leaving, Sym entering)
{
    Row row = takeRow(leaving);
    solveForSwap(row, leaving, entering);
    substitute(entering, row);
    insertRow(entering, std::move(row));
}

// Finds or creates the level for a priority, keeping the list in descending order; the
// lexicographic comparisons rely on that order.
Solver::Objective &Solver::objectiveFor(double priority)
{
    auto it = std::find_if(_objective.begin(), _objective.end(),
        [priority](const Objective &o) { return o.priority <= priority; });
    if (it != _objective.end() && it->priority == priority)
        return *it;
    Objective level;
    level.priority = priority;
    return *_objective.insert(it, std::move(level));
}

// Compares objective-to-coefficient ratios level by level. Ratios within kEps pass to the next
// level, and a full tie goes to the lower symbol. Both divisors must be nonzero.
bool Solver::lexLess(
    const std::vector<const Objective *> &levels, Sym a, double ca, Sym b, double cb) const
{
    for (const Objective *o : levels) {
        const double ra = o->coefficientFor(a) / ca;
        const double rb = o->coefficientFor(b) / cb;
        if (ra < rb - kEps)
            return true;
        if (ra > rb + kEps)
            return false;
    }
    return a < b;
}

bool Solver::entersAt(
    const std::vector<const Objective *> &levels, std::size_t li, Sym s, double c) const
{
    if (c >= -kEps)
        return false;
    const Kind kind = _kinds[s];
    if (kind == Kind::Dummy || kind == Kind::External)
        return false;
    // A symbol with weight at a higher-priority level may not enter for a lower one, since moving
    // it would change the more important objective.
    for (std::size_t lj = 0; lj < li; ++lj) {
        if (!nearZero(levels[lj]->coefficientFor(s)))
            return false;
    }
    return true;
}

Solver::Sym Solver::enteringSymbol(const std::vector<Objective *> &levels) const
{
    // Lowest index among all improving symbols (Bland's rule), so degenerate pivots cannot cycle.
    const std::vector<const Objective *> view(levels.begin(), levels.end());
    // kNoSymbol must compare greater than any real symbol, because `s < best` also accepts the
    // first candidate.
    Sym best = kNoSymbol;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        // Prunes stale entries in place while scanning, so this const method still changes the
        // objectives it is given.
        std::vector<Sym> &negatives = levels[li]->negatives;
        std::size_t kept = 0;
        for (Sym s : negatives) {
            const double c = levels[li]->coefficientFor(s);
            if (c >= -kEps)
                continue;
            negatives[kept++] = s;
            if (s < best && entersAt(view, li, s, c))
                best = s;
        }
        negatives.resize(kept);
    }
    return best;
}

// Reads the cells rather than `negatives`, so checkInvariants can catch a symbol missing from that
// list.
Solver::Sym Solver::enteringSymbolFullScan(const std::vector<const Objective *> &levels) const
{
    Sym best = kNoSymbol;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        for (const Cell &c : levels[li]->cells) {
            if (c.sym < best && entersAt(levels, li, c.sym, c.coeff))
                best = c.sym;
        }
    }
    return best;
}

// Ratio test: finds the row that reaches zero first as the entering symbol grows. For 6 - 2e and 4
// - 4e the ratios are 3 and 1, so the second leaves. External rows may go negative and set no
// limit.
Solver::Sym Solver::leavingRow(Sym entering) const
{
    Sym best = kNoSymbol;
    double bestRatio = std::numeric_limits<double>::infinity();
    for (Sym r : _cols[entering]) {
        if (_kinds[r] == Kind::External)
            continue;
        const double a = _rows[r].coefficientFor(entering);
        if (a >= -kEps)
            continue;
        const double ratio = -_rows[r].constant / a;
        if (ratio < bestRatio - kEps || (ratio <= bestRatio + kEps && r < best)) {
            // Keeping the minimum stops a chain of near ties from drifting the bound upward.
            bestRatio = std::min(ratio, bestRatio);
            best = r;
        }
    }
    return best;
}

Solver::Sym Solver::markerLeavingRow(Sym marker) const
{
    // A row where the marker has a negative coefficient keeps the tableau feasible when the
    // marker enters; failing that, one with a positive coefficient; an unrestricted row last.
    Sym first = kNoSymbol, second = kNoSymbol, third = kNoSymbol;
    double r1 = std::numeric_limits<double>::infinity(), r2 = r1;
    for (Sym r : _cols[marker]) {
        const double a = _rows[r].coefficientFor(marker);
        if (_kinds[r] == Kind::External) {
            third = std::min(third, r);
        } else if (a < 0.0) {
            const double ratio = -_rows[r].constant / a;
            if (ratio < r1) {
                r1 = ratio;
                first = r;
            }
        } else {
            // Here the row reaches zero at marker = -ratio, so the smallest ratio keeps the
            // marker's value closest to zero.
            const double ratio = _rows[r].constant / a;
            if (ratio < r2) {
                r2 = ratio;
                second = r;
            }
        }
    }
    return first != kNoSymbol ? first : (second != kNoSymbol ? second : third);
}

// False means either an unbounded objective or the pivot limit; the tableau keeps the pivots
// already made.
bool Solver::optimize(const std::vector<Objective *> &levels)
{
    for (int n = 0; n < kMaxPivots; ++n) {
        const Sym entering = enteringSymbol(levels);
        if (entering == kNoSymbol)
            return true;
        const Sym leaving = leavingRow(entering);
        if (leaving == kNoSymbol)
            return false;  // unbounded: cannot happen while every objective is a sum of errors
        pivot(leaving, entering);
    }
    return false;
}

bool Solver::optimizeMain()
{
    std::vector<Objective *> levels;
    levels.reserve(_objective.size());
    for (Objective &o : _objective)
        levels.push_back(&o);
    return optimize(levels);
}

// Restores feasibility while keeping the objectives optimal. Each pivot may queue further rows
// through substitute, so the loop runs until the queue is empty.
bool Solver::dualOptimize()
{
    std::vector<const Objective *> levels;
    for (const Objective &o : _objective)
        levels.push_back(&o);
    int pivots = 0;
    while (!_infeasible.empty()) {
        const Sym leaving = _infeasible.back();
        _infeasible.pop_back();
        // Skips stale entries: the symbol may have left the basis, or its row may have recovered
        // since it was queued.
        if (!_rows[leaving].basic || _rows[leaving].constant >= -kInfeasibleEps)
            continue;
        Sym entering = kNoSymbol;
        double enteringCoeff = 0.0;
        for (const Cell &c : _rows[leaving].cells) {
            // Only a symbol with a positive coefficient can lift a negative row by growing. If
            // there is none, the row cannot be repaired and the method fails.
            if (c.coeff <= kEps || _kinds[c.sym] == Kind::Dummy)
                continue;
            // The smallest ratio keeps objective coefficients from turning negative. For row -4 +
            // 2s + t and objective 6s + t, the ratios are 3 and 1; entering t leaves 4s, while
            // entering s would leave -2t.
            if (entering == kNoSymbol || lexLess(levels, c.sym, c.coeff, entering, enteringCoeff)) {
                entering = c.sym;
                enteringCoeff = c.coeff;
            }
        }
        if (entering == kNoSymbol || ++pivots > kMaxPivots) {
            _infeasible.clear();
            return false;
        }
        pivot(leaving, entering);
    }
    return true;
}

// Phase one: the artificial symbol equals the new row, and a copy of that row is minimised. The
// constraint can be met only if the minimum is zero. For 3 - 2s + d, s enters at 1.5 and the
// constant drops to 0.
bool Solver::addWithArtificialVariable(Row row, Sym marker, Sym other)
{
    const Sym art = newSymbol(Kind::Slack);
    _artificial = Objective{};
    // Copies the row before insertRow moves it away, and the flag must be set before optimize so
    // that pivots update this objective.
    _artificial.addRow(row, 1.0);
    _artificialActive = true;
    insertRow(art, std::move(row));
    optimize({&_artificial});
    const bool success = nearZero(_artificial.constant);
    _artificialActive = false;
    _artificial = Objective{};

    if (_rows[art].basic) {
        Row r = takeRow(art);
        if (!success) {
            // The artificial symbol never left its row, so no other row holds a trace of the new
            // constraint: dropping the row restores the old system.
            freeSymbol(art);
            return false;
        }
        // The artificial symbol is still basic, but at about zero, so a pivot on either sign
        // barely moves any constant. A restricted symbol is preferred over the constraint's own
        // marker or other.
        Sym entering = kNoSymbol;
        for (const Cell &c : r.cells) {
            if (restricted(c.sym) || c.sym == marker || c.sym == other) {
                entering = c.sym;
                if (restricted(c.sym))
                    break;
            }
        }
        if (entering != kNoSymbol) {
            solveForSwap(r, art, entering);
            substitute(entering, r);
            insertRow(entering, std::move(r));
        }
    }
    purgeSymbol(art);
    freeSymbol(art);
    return success;
}

// Removes the symbol's row if it is basic, or else its terms everywhere. Constants stay as they
// are, which amounts to fixing a parametric symbol at zero.
void Solver::purgeSymbol(Sym s)
{
    if (_rows[s].basic)
        takeRow(s);
    std::vector<Sym> col;
    col.swap(_cols[s]);
    for (Sym r : col)
        _rows[r].take(s);
    for (Objective &o : _objective)
        o.take(s);
}

// Returns the first broken rule as text, or an empty string. It expects an optimised tableau, so a
// call between pivots can report a failure.
QString Solver::checkInvariants() const
{
    for (Sym r = 0; r < _rows.size(); ++r) {
        const Row &row = _rows[r];
        if (!row.basic) {
            if (!row.cells.empty())
                return QStringLiteral("parametric symbol %1 has cells").arg(r);
            continue;
        }
        if (_kinds[r] == Kind::Unused)
            return QStringLiteral("row of unused symbol %1").arg(r);
        // Looser than kInfeasibleEps, so rows that dualOptimize accepts as feasible pass here too.
        if (restricted(r) && row.constant < -1e-6)
            return QStringLiteral("infeasible row %1 (%2)").arg(r).arg(row.constant);
        if (_kinds[r] == Kind::Dummy && std::abs(row.constant) > 1e-6)
            return QStringLiteral("dummy row %1 is not zero").arg(r);
        for (const Cell &c : row.cells) {
            if (_kinds[c.sym] == Kind::Unused || _rows[c.sym].basic)
                return QStringLiteral("row %1 holds symbol %2").arg(r).arg(c.sym);
            if (restricted(r) && _kinds[c.sym] == Kind::External)
                return QStringLiteral("restricted row %1 holds a variable").arg(r);
            // Counting catches a duplicate entry as well as a missing one; the loop over `_cols`
            // below checks the opposite direction.
            if (std::count(_cols[c.sym].begin(), _cols[c.sym].end(), r) != 1)
                return QStringLiteral("column %1 misses row %2").arg(c.sym).arg(r);
        }
    }
    for (Sym s = 0; s < _cols.size(); ++s) {
        for (Sym r : _cols[s]) {
            if (!_rows[r].basic || _rows[r].coefficientFor(s) == 0.0)
                return QStringLiteral("column %1 lists row %2 wrongly").arg(s).arg(r);
        }
    }
    std::vector<const Objective *> levels;
    for (const Objective &o : _objective) {
        levels.push_back(&o);
        for (const Cell &c : o.cells) {
            if (_rows[c.sym].basic || _kinds[c.sym] == Kind::Unused)
                return QStringLiteral("objective holds symbol %1").arg(c.sym);
        }
    }
    if (enteringSymbolFullScan(levels) != kNoSymbol)
        return QStringLiteral("objective is not optimal");
    return {};
}

}  // namespace ui::layout
