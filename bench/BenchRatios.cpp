#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
            if (run.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double seconds[]
                = {run.GetAdjustedCPUTime() / unit, run.GetAdjustedRealTime() / unit};
            for (const std::string &name : {run.run_name.str(), run.run_name.function_name}) {
                for (int clock = 0; clock < 2; ++clock) {
                    Sample &sample = _samples[{name, clock}];
                    if (run.run_type == Run::RT_Aggregate) {
                        if (run.aggregate_name == "median")
                            sample.median = seconds[clock];
                    } else {
                        sample.sum += seconds[clock];
                        ++sample.runs;
                    }
                }
            }
        }
    }

    // Nothing when the benchmark did not run (filtered out, or it failed).
    bool seconds(const std::string &name, Ratio::Clock clock, double *out) const
    {
        const auto it = _samples.find({name, clock == Ratio::Clock::Cpu ? 0 : 1});
        if (it == _samples.end())
            return false;
        if (it->second.median > 0) {
            *out = it->second.median;
            return true;
        }
        if (it->second.runs == 0)
            return false;
        *out = it->second.sum / it->second.runs;
        return true;
    }

private:
    struct Sample {
        double median = 0;
        double sum = 0;
        int runs = 0;
    };
    // By name and clock (0 CPU, 1 real).
    std::map<std::pair<std::string, int>, Sample> _samples;
};

}  // namespace

int run(int argc, char **argv, std::initializer_list<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    bool header = false;
    for (const Ratio &ratio : ratios) {
        double ours = 0;
        double yardstick = 0;
        if (!collector.seconds(ratio.ours, ratio.clock, &ours)
            || !collector.seconds(ratio.yardstick, ratio.clock, &yardstick) || yardstick <= 0)
            continue;
        if (!header) {
            std::printf("\nratios (ours / yardstick in time, below 1 is faster; \"rate\" lines:"
                        " our rate / the yardstick's, above 1 is faster):\n");
            header = true;
        }
        std::printf("  %-58s %8.2f  %s %s  (%s / %s)\n", ratio.label.c_str(),
            ratio.asRate ? yardstick / ours : ours / yardstick,
            ratio.clock == Ratio::Clock::Cpu ? "CPU " : "real", ratio.asRate ? "rate" : "time",
            ratio.ours.c_str(), ratio.yardstick.c_str());
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratios
