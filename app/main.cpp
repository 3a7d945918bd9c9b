// JAHRTAB year [keep]: converts the thirteen ephemeris exports of a year into one year file.
#include "app/conversion.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return jahrtab::RunConversion(jahrtab::SystemPlatform(argc, argv));
}
