// Every benchmark program reports its yardsticks the same way: after Google Benchmark's own
// table, the ratio of each of our measurements to the one it is compared with (real time per
// iteration; the median when --benchmark_repetitions ran, else the mean of the runs).
#pragma once

#include <initializer_list>
#include <string>

namespace benchratios {

struct Ratio {
    std::string label;
    // Benchmark names as in the table, without an aggregate suffix; a function name alone
    // matches its only instance (".../manual_time" and the like included).
    std::string ours;
    std::string yardstick;
};

// Initializes Google Benchmark with the arguments, runs the benchmarks they select and prints
// the ratios whose two sides ran. Answers main's exit status.
int run(int argc, char **argv, std::initializer_list<Ratio> ratios);

}  // namespace benchratios
