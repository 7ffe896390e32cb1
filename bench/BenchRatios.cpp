/*
 * Runs the selected benchmarks through a reporter that prints the usual console table and also
 * stores the times and counters of each run. Only when all runs are done does run() look up both
 * sides of each ratio, then each counter, and print those that have figures. The lookups share two
 * maps keyed by benchmark name, so the names given by a benchmark program must match the ones
 * stored here.
 */
#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace benchratios {

namespace {

// Seconds per iteration of each benchmark, as the console reporter shows its runs.
class RatioCollector final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A failed run leaves no sample, so the lines that depend on it are left out later.
            if (run.error_occurred)
                continue;
            // The multiplier is units per second: 2,500 microseconds / 1e6 gives 0.0025 s.
            // Benchmarks reported in different units can then be divided by each other.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double seconds[]
                = {run.GetAdjustedCPUTime() / unit, run.GetAdjustedRealTime() / unit};
            // Filed under the full name and the bare function name. Where the two are equal the
            // run is added twice, which leaves the mean as it was: one run of 2 s gives a sum of 4
            // over 2 runs.
            for (const std::string &name : {run.run_name.str(), run.run_name.function_name}) {
                for (int clock = 0; clock < 2; ++clock)
                    add(_samples[{name, clock}], run, seconds[clock]);
                for (const auto &[counter, value] : run.counters)
                    add(_counters[{name, counter}], run, value.value);
            }
        }
    }

    // Nothing when the benchmark did not run (filtered out, or it failed).
    bool seconds(const std::string &name, Ratio::Clock clock, double *out) const
    {
        return value(_samples, {name, clock == Ratio::Clock::Cpu ? 0 : 1}, out);
    }

    bool counter(
        const std::string &name, const std::string &counter, Counter::Of of, double *out) const
    {
        // The first value comes from single runs alone, so an entry filled only by aggregates has
        // none to give.
        if (of == Counter::Of::FirstRun) {
            const auto it = _counters.find({name, counter});
            if (it == _counters.end() || it->second.runs == 0)
                return false;
            *out = it->second.first;
            return true;
        }
        return value(_counters, {name, counter}, out);
    }

private:
    struct Sample {
        double median = 0;
        bool hasMedian = false;
        double sum = 0;
        int runs = 0;
        double first = 0;
    };

    static void add(Sample &sample, const Run &run, double value)
    {
        // Repetitions also report aggregates such as mean and standard deviation under the same
        // run name. Only the median is taken from them; adding the others to the sum would distort
        // the mean.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                sample.median = value;
                sample.hasMedian = true;
            }
        } else {
            if (sample.runs == 0)
                sample.first = value;
            sample.sum += value;
            ++sample.runs;
        }
    }

    // The median wins where there is one: runs of 2, 3 and 10 give 3, not the mean of 5. On false,
    // *out is left untouched.
    template <typename Key>
    static bool value(const std::map<Key, Sample> &samples, const Key &key, double *out)
    {
        const auto it = samples.find(key);
        if (it == samples.end())
            return false;
        if (it->second.hasMedian) {
            *out = it->second.median;
            return true;
        }
        if (it->second.runs == 0)
            return false;
        *out = it->second.sum / it->second.runs;
        return true;
    }

    // By name and clock (0 CPU, 1 real).
    std::map<std::pair<std::string, int>, Sample> _samples;
    // By name and counter.
    std::map<std::pair<std::string, std::string>, Sample> _counters;
};

// "  goal <= 2.00: met" after a figure, nothing where no goal is set.
std::string goalText(const Goal &goal, double figure)
{
    if (goal.kind == Goal::Kind::None)
        return {};
    const bool atMost = goal.kind == Goal::Kind::AtMost;
    // A figure equal to the goal meets it. The unrounded figure is compared, so 2.004 prints as
    // 2.00 yet does not meet "<= 2.00".
    const bool met = atMost ? figure <= goal.value : figure >= goal.value;
    char text[64];
    std::snprintf(text, sizeof text, "  goal %s %.2f: %s", atMost ? "<=" : ">=", goal.value,
        met ? "met" : "NOT met");
    return text;
}

}  // namespace

int run(int argc, char **argv, std::initializer_list<Ratio> ratios,
    std::initializer_list<Counter> counters)
{
    // Initialize takes the flags it knows out of argv, so the check after it sees only what is
    // left over.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    bool header = false;
    for (const Ratio &ratio : ratios) {
        double ours = 0;
        double yardstick = 0;
        // A zero yardstick is skipped too, as it cannot be divided by.
        if (!collector.seconds(ratio.ours, ratio.clock, &ours)
            || !collector.seconds(ratio.yardstick, ratio.clock, &yardstick) || yardstick <= 0)
            continue;
        // The heading waits for the first line that has a figure, so a filtered run prints no
        // empty section.
        if (!header) {
            std::printf("\nratios (ours / yardstick in time, below 1 is faster; \"rate\" lines:"
                        " our rate / the yardstick's, above 1 is faster):\n");
            header = true;
        }
        // With ours at 2 ms and the yardstick at 4 ms this prints 0.50 as time and 2.00 as rate.
        const double figure = ratio.asRate ? yardstick / ours : ours / yardstick;
        std::printf("  %-58s %8.2f  %s %s  (%s / %s)%s\n", ratio.label.c_str(), figure,
            ratio.clock == Ratio::Clock::Cpu ? "CPU " : "real", ratio.asRate ? "rate" : "time",
            ratio.ours.c_str(), ratio.yardstick.c_str(), goalText(ratio.goal, figure).c_str());
    }
    header = false;
    for (const Counter &counter : counters) {
        double figure = 0;
        if (!collector.counter(counter.benchmark, counter.counter, counter.of, &figure))
            continue;
        if (!header) {
            std::printf("\nfigures:\n");
            header = true;
        }
        std::printf("  %-58s %8.2f  (%s %s)%s\n", counter.label.c_str(), figure,
            counter.benchmark.c_str(), counter.counter.c_str(),
            goalText(counter.goal, figure).c_str());
    }
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    // The line's last field, the newest process id, is cut off: "0.52 0.58 0.59 1/467 12345" ends
    // at 1/467. If the file cannot be read, the text stays empty.
    std::printf("machine load (1, 5, 15 minutes, runnable/threads): %s\n",
        load.substr(0, load.rfind(' ')).c_str());
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratios
