"""The capacities of the converter's tables for the scripts, read from vocabulary/year_tables.h,
where each is written once.

    import capacities
    capacities.MAX_DAYS             rows of a day table (sun, moon, each planet) and Red Spot dates
    capacities.MAX_TRANSITS         Red Spot transits kept for one date
    capacities.MAX_SAT_EVENTS       records of one satellite table
    capacities.PLANETS, SATELLITES  the number of planet and of satellite tables
"""

import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vocabulary",
                      "year_tables.h")


def _read():
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    values = {}
    for name in ("MaxDays", "MaxSatEvents", "kMaxTransitsPerDay", "kPlanetCount",
                 "kSatelliteCount"):
        match = re.search(r"inline constexpr int %s = (\d+);" % name, text)
        if match is None:
            raise RuntimeError(f"{HEADER}: no constant {name}")
        values[name] = int(match.group(1))
    return values


_VALUES = _read()
MAX_DAYS = _VALUES["MaxDays"]
MAX_TRANSITS = _VALUES["kMaxTransitsPerDay"]
MAX_SAT_EVENTS = _VALUES["MaxSatEvents"]
PLANETS = _VALUES["kPlanetCount"]
SATELLITES = _VALUES["kSatelliteCount"]
