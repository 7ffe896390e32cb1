// Every benchmark program reports its yardsticks the same way: after Google Benchmark's own
// table, the ratio of each of our measurements to the one it is compared with, per iteration
// (the median when --benchmark_repetitions ran, else the mean of the runs). Work done on the
// main thread alone is compared in CPU time, which a busy shared machine disturbs far less than
// the wall clock; work that waits on other threads or a server, in real time.
#pragma once

#include <initializer_list>
#include <string>

namespace benchratios {

// A bound the printed figure is to keep: the line then says whether this run kept it.
struct Goal {
    enum class Kind { None, AtMost, AtLeast } kind = Kind::None;
    double value = 0;
};

struct Ratio {
    std::string label;
    // Benchmark names as in the table, without an aggregate suffix; a function name alone
    // matches its only instance (".../manual_time" and the like included).
    std::string ours;
    std::string yardstick;
    enum class Clock { Cpu, Real } clock = Clock::Cpu;
    // Printed as our rate over the yardstick's (yardstick time / ours; above 1 is faster)
    // where a goal is set as a fraction of the yardstick's rate.
    bool asRate = false;
    Goal goal = {};
};

// A counter a benchmark sets (its median over the repetitions, else the mean; or its first
// run's, what a user meets before anything is warm), printed with its goal where the goal is a
// figure of our own rather than a ratio.
struct Counter {
    std::string label;
    std::string benchmark;
    std::string counter;
    Goal goal = {};
    enum class Of { Median, FirstRun } of = Of::Median;
};

// Initializes Google Benchmark with the arguments, runs the benchmarks they select and prints
// the ratios whose two sides ran and the counters whose benchmark ran, each with its goal, and
// the machine's load (a shared machine's other work moves every figure). Answers main's exit
// status.
int run(int argc, char **argv, std::initializer_list<Ratio> ratios,
    std::initializer_list<Counter> counters = {});

}  // namespace benchratios
