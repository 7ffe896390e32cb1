// An incremental Cassowary-style simplex solver over linear constraints with lexicographic
// priorities (every priority level strictly dominates all weaker ones).
#pragma once

#include "ui/layout/Expression.h"
#include "ui/layout/LayoutError.h"

#include <QString>

#include <vector>

namespace ui::layout {

// A constraint in one Solver; stale once the constraint is removed.
struct ConstraintRef {
    quint32 index = std::numeric_limits<quint32>::max();
    quint32 generation = 0;

    bool isValid() const { return index != std::numeric_limits<quint32>::max(); }
    friend bool operator==(ConstraintRef a, ConstraintRef b)
    {
        return a.index == b.index && a.generation == b.generation;
    }
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver &) = delete;
    Solver &operator=(const Solver &) = delete;

    Variable newVariable();
    // Gives the id back for reuse; the variable must take part in no constraint any more.
    void releaseVariable(Variable v);
    // The value in the current optimal solution (0 for a variable no constraint fixes).
    double value(Variable v) const;

    // `expression relation 0` at `priority` (1..1000, 1000 required). Returns an invalid ref and
    // fills `error` when a required constraint cannot be satisfied; the solver is then unchanged.
    ConstraintRef addConstraint(const Expression &expression, Relation relation,
        double priority = Priority::kRequired, LayoutError *error = nullptr);
    bool removeConstraint(ConstraintRef ref);
    bool hasConstraint(ConstraintRef ref) const;
    // Replaces the constant of the constraint's expression without rebuilding it (the cheap path
    // for animated and updated offsets). A required conflict restores the old constant.
    bool setConstant(ConstraintRef ref, double constant, LayoutError *error = nullptr);
    double constantOf(ConstraintRef ref) const;

    // Edit variables: an optional `v == value` whose value changes cheaply with suggestValue.
    bool addEditVariable(Variable v, double priority, LayoutError *error = nullptr);
    bool removeEditVariable(Variable v);
    bool hasEditVariable(Variable v) const;
    bool suggestValue(Variable v, double value, LayoutError *error = nullptr);

    int constraintCount() const { return _liveConstraints; }
    // Drops every constraint and variable.
    void reset();

    // Checks the tableau's invariants (feasible, columns match rows, objective on parametric
    // symbols only); for tests. Returns an empty string when they hold.
    QString checkInvariants() const;

private:
    using Sym = quint32;
    static constexpr Sym kNoSymbol = std::numeric_limits<quint32>::max();
    enum class Shift : quint8 { Done, Rejected, Infeasible };
    enum class Kind : quint8 { Unused, External, Slack, Error, Dummy };
    struct Cell {
        Sym sym;
        double coeff;
    };
    struct Row {
        std::vector<Cell> cells;
        double constant = 0.0;
        bool basic = false;
        double coefficientFor(Sym s) const;
        // Removes the cell of `s` and gives its coefficient (0 when the row has none).
        double take(Sym s);
    };
    // An objective row with an index from symbol to cell, because the entering and ratio tests
    // look coefficients up on every level for every candidate.
    struct Objective {
        double priority = 0.0;
        double constant = 0.0;
        std::vector<Cell> cells;
        std::vector<int> where;
        // Symbols whose coefficient turned negative since the last look: the only candidates to
        // enter, so a search does not rescan every error term of an optimal objective.
        std::vector<Sym> negatives;
        double coefficientFor(Sym s) const;
        void add(Sym s, double c);
        void addRow(const Row &row, double factor);
        double take(Sym s);
    };
    struct Info {
        Sym marker = kNoSymbol;
        Sym other = kNoSymbol;
        double markerCoeff = 0.0;
        double otherCoeff = 0.0;
        double constant = 0.0;
        double priority = 0.0;
        quint32 generation = 0;
        bool live = false;
        bool hasOther = false;
    };
    struct Edit {
        Variable variable;
        ConstraintRef ref;
    };

    Sym newSymbol(Kind kind);
    void freeSymbol(Sym s);
    bool restricted(Sym s) const { return _kinds[s] == Kind::Slack || _kinds[s] == Kind::Error; }

    void addCell(Sym rowSym, Sym s, double c);
    void insertRow(Sym basic, Row row);
    Row takeRow(Sym basic);
    void substitute(Sym s, const Row &row);
    static void solveFor(Row &row, Sym s);
    static void solveForSwap(Row &row, Sym basic, Sym s);
    void pivot(Sym leaving, Sym entering);

    Objective &objectiveFor(double priority);
    bool lexLess(
        const std::vector<const Objective *> &levels, Sym a, double ca, Sym b, double cb) const;
    Sym enteringSymbol(const std::vector<Objective *> &levels) const;
    Sym enteringSymbolFullScan(const std::vector<const Objective *> &levels) const;
    bool entersAt(
        const std::vector<const Objective *> &levels, std::size_t li, Sym s, double c) const;
    Sym leavingRow(Sym entering) const;
    Sym markerLeavingRow(Sym marker) const;
    bool optimize(const std::vector<Objective *> &levels);
    bool optimizeMain();
    bool dualOptimize();
    bool addWithArtificialVariable(Row row, Sym marker, Sym other);
    void removeErrorEffects(Sym error, double priority);
    void purgeSymbol(Sym s);
    const Info *infoFor(ConstraintRef ref) const;
    Shift shiftConstant(const Info &info, double delta);

    std::vector<Kind> _kinds;
    std::vector<Row> _rows;
    std::vector<std::vector<Sym>> _cols;
    std::vector<Sym> _freeSymbols;
    std::vector<Objective> _objective;  // strongest level first
    Objective _artificial;
    bool _artificialActive = false;
    std::vector<Sym> _infeasible;
    std::vector<Info> _infos;
    std::vector<quint32> _freeInfos;
    std::vector<Edit> _edits;
    int _liveConstraints = 0;
};

}  // namespace ui::layout
