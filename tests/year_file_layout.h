// The layout of a year file, for tests that compare whole files: the fixed lines with the rows
// of the sun, moon, Mercury, Red Spot and satellite sections put in (the other planets empty).
#pragma once

#include <string>

namespace jahrtab::testing {

inline std::string YearFileBytes(const std::string& locationText, const std::string& sunRows,
                                 const std::string& moonRows, const std::string& mercuryRows,
                                 const std::string& spotRows, const std::string& satRows) {
  std::string planets;
  for (const char* marker :
       {"-VENUS-", "-MARS-", "-JUPITER-", "-SATURN-", "-URANUS-", "-NEPTUN-", "-PLUTO-"}) {
    planets += std::string(marker) +
               "\r\nDatum\tAufg\tKulm\tUnterg\tmvis\tDurchm\tElong\tPhase\tEntf\tMondAbst\r\n\r\n";
  }
  return "V2\r\n-ORT-\r\n" + locationText +
         "\r\n\r\n"
         "-SONNE-\r\nDatum\tAufg\tUnter\tZivAnf\tZivEnde\tNautAnf\tNautEnd\tAstrAnf\tAstrEnde\r\n" +
         sunRows +
         "\r\n"
         "-MOND-\r\nDatum\tAufg\tUnterg\tPhase\tAlter\tmvis\tDurchm\tElong\r\n" +
         moonRows +
         "\r\n"
         "-MERKUR-\r\nDatum\tAufg\tKulm\tUnterg\tmvis\tDurchm\tElong\tPhase\tEntf\tMondAbst\r\n" +
         mercuryRows + "\r\n" + planets + "-GRF-\r\nDatum\tTransit1\tTransit2\r\n" + spotRows +
         "\r\n"
         "-JMONDE-\r\nDatumA\tZeitA\tMond\tVorgang\tDatumE\tZeitE\r\n" +
         satRows;
}

}  // namespace jahrtab::testing
