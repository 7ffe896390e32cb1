#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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
            const double seconds
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const std::string &name : {run.run_name.str(), run.run_name.function_name}) {
                Sample &sample = _samples[name];
                if (run.run_type == Run::RT_Aggregate) {
                    if (run.aggregate_name == "median")
                        sample.median = seconds;
                } else {
                    sample.sum += seconds;
                    ++sample.runs;
                }
            }
        }
    }

    // Nothing when the benchmark did not run (filtered out, or it failed).
    bool seconds(const std::string &name, double *out) const
    {
        const auto it = _samples.find(name);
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
    std::map<std::string, Sample> _samples;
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
        if (!collector.seconds(ratio.ours, &ours) || !collector.seconds(ratio.yardstick, &yardstick)
            || yardstick <= 0)
            continue;
        if (!header) {
            std::printf("\nratios of real time (ours / yardstick; below 1 is faster):\n");
            header = true;
        }
        std::printf("  %-58s %8.2f  (%s / %s)\n", ratio.label.c_str(), ours / yardstick,
            ratio.ours.c_str(), ratio.yardstick.c_str());
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratios
