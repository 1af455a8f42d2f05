// A main for benchmark programs that end with a comparison: runs the benchmarks with the
// usual console output, remembers each one's real time per iteration, and then prints one
// "<label>: <ratio>" line per pair asked for.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class TimeCapturingReporter : public benchmark::ConsoleReporter {
 public:
  explicit TimeCapturingReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Times& times = times_[run.run_name.str()];
      if (run.run_type == Run::RT_Iteration) {
        times.per_run.push_back(seconds);
      } else if (run.aggregate_name == "mean") {
        times.mean = seconds;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Real seconds per iteration of `name`, averaged over its repetitions (or their reported
  // mean when only aggregates were reported); negative when it did not run.
  double SecondsPerIteration(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end()) return -1.0;
    const Times& times = it->second;
    if (times.per_run.empty()) return times.mean;
    double sum = 0.0;
    for (double t : times.per_run) sum += t;
    return sum / static_cast<double>(times.per_run.size());
  }

 private:
  struct Times {
    std::vector<double> per_run;
    double mean = -1.0;
  };
  std::map<std::string, Times> times_;
};

struct Ratio {
  std::string label;      // e.g. "setter ratio (ours / bare sqlite)"
  std::string numerator;  // benchmark names as reported, e.g. "BM_StoreSet"
  std::string denominator;
};

// The library applies --benchmark_color only to a reporter it makes itself, so a custom
// one has to: colour on a terminal unless told otherwise.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
  bool color = isatty(fileno(stdout)) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--benchmark_color=", 0) != 0) continue;
    const std::string value = arg.substr(std::string("--benchmark_color=").size());
    color = value == "true" || value == "yes" || value == "1" ||
            (value == "auto" && isatty(fileno(stdout)) != 0);
  }
  return color ? benchmark::ConsoleReporter::OO_ColorTabular
               : benchmark::ConsoleReporter::OO_Tabular;
}

inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  const benchmark::ConsoleReporter::OutputOptions options = ConsoleOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimeCapturingReporter reporter(options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Ratio& ratio : ratios) {
    const double top = reporter.SecondsPerIteration(ratio.numerator);
    const double bottom = reporter.SecondsPerIteration(ratio.denominator);
    if (top <= 0.0 || bottom <= 0.0) {
      std::printf("%s: n/a (%s or %s did not run)\n", ratio.label.c_str(), ratio.numerator.c_str(),
                  ratio.denominator.c_str());
    } else {
      std::printf("%s: %.2f\n", ratio.label.c_str(), top / bottom);
    }
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
