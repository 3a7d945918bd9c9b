// Where a conversion spends its time: runs the conversion of the converter once, in the current
// folder, and prints the microseconds of each phase on one line:
//   read <us> pair <us> moon <us> write <us>
// reading all thirteen exports, pairing the satellite phenomena, the moon distances and writing
// the year file (created, written, closed, renamed). The exports stay. tools/bench.py --phases
// runs it many times and prints the medians; the start of the process is timed there apart.
//   jahrtab_phases YEAR
// With --table-bytes instead of the year it prints the size of the tables a conversion holds.
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "derive/moon_separation.h"
#include "derive/sat_pairing.h"
#include "output/year_file_writer.h"
#include "platform/platform.h"
#include "readers/body_readers.h"
#include "readers/location_sun_reader.h"
#include "readers/read_context.h"
#include "readers/sat_reader.h"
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
  using namespace jahrtab;
  Platform& platform = SystemPlatform(argc, argv);
  const std::string yearText = argv[1];
  // A dropped satellite line is shown as the run driver shows it, at once; the exports read are
  // compared before the rename, as in a run.
  std::vector<FileRead> exports;
  const ReadContext context{platform, yearText, platform.DecimalSeparator(),
                            [](const std::string& text, const jahrtab::Place&) {
                              std::fprintf(stderr, "%s\n", text.c_str());
                            },
                            &exports};

  const Clock::time_point start = Clock::now();
  // In the platform's table memory, as the run driver holds them.
  YearTables* const tables = new (platform.TableMemory(sizeof(YearTables))) YearTables;
  const Location location = ReadLocation(context);
  ReadSun(context, *tables);
  ReadMoon(context, *tables);
  ReadPlanets(context, *tables);
  ReadSpotTransits(context, *tables);
  ReadSatEvents(context, *tables);
  const Clock::time_point read = Clock::now();
  PairSatEvents(*tables);
  const Clock::time_point paired = Clock::now();
  ComputeMoonDistances(*tables);
  const Clock::time_point moon = Clock::now();
  WriteYearFile(platform, yearText, *tables, location, exports);
  const Clock::time_point written = Clock::now();
  platform.ReleaseTableMemory(tables, sizeof(YearTables));

  std::printf("read %lld pair %lld moon %lld write %lld\n", Micros(start, read),
              Micros(read, paired), Micros(paired, moon), Micros(moon, written));
  return 0;
}
