// Where a conversion spends its time: runs the conversion of the converter once, in the current
// folder, and prints the microseconds of each phase on one line:
//   read <us> pair <us> moon <us> write <us>
// reading all thirteen exports, pairing the satellite phenomena, the moon distances and writing
// the year file (created, written, closed, renamed). It is the program's own conversion
// (ConvertYear, app/conversion.h), clocked at the end of each of its phases; the exports stay.
// tools/bench.py --phases runs it many times and prints the medians; the start of the process is
// timed there apart.
//   jahrtab_phases YEAR
// With --table-bytes instead of the year it prints the size of the tables a conversion holds.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/conversion.h"
#include "platform/platform.h"
#include "vocabulary/year_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

long long Micros(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--table-bytes") {
    std::printf("%zu\n", sizeof(jahrtab::YearTables));
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: jahrtab_phases YEAR\n");
    return 2;
  }
  using jahrtab::Phase;
  jahrtab::Platform& platform = jahrtab::SystemPlatform(argc, argv);
  // The end of each phase, in the order of the phases.
  Clock::time_point ends[4];
  const Clock::time_point start = Clock::now();
  jahrtab::ConvertYear(platform, argv[1],
                       [&ends](Phase phase) { ends[static_cast<int>(phase)] = Clock::now(); });
  const auto end = [&ends](Phase phase) { return ends[static_cast<int>(phase)]; };
  std::printf("read %lld pair %lld moon %lld write %lld\n", Micros(start, end(Phase::Read)),
              Micros(end(Phase::Read), end(Phase::Pair)),
              Micros(end(Phase::Pair), end(Phase::MoonDistances)),
              Micros(end(Phase::MoonDistances), end(Phase::Write)));
  return 0;
}
