#!/usr/bin/python3
"""Write the thirteen ephemeris exports of one example year.

The exports are the converter's input: the observer's location (_OR), the sun
with its twilights (_SO), the moon (_MO), the eight planets (_ME ... _PL), the
transits of Jupiter's Great Red Spot (_JG) and the observable phenomena of
Jupiter's four Galilean satellites (_JM), each named <code><year>.TXT.

All values are computed with PyEphem (Debian package python3-ephem) for the
invented observatory "Sternwarte Musterhausen".  Clock times are UT+1 all year,
which is the zone the converter's calendar works in.  The files are written as
the exporting program writes them: Windows-1252 bytes, CR LF line ends, a
heading line first, German headings, tab-separated cells.  They also carry a
fixed set of untidy spots that real exports show (see UNTIDY below and
examples/README.md), so the converter is exercised on them end to end.

The output is deterministic: the same year gives the same bytes on every run.

Usage:
    /usr/bin/python3 tools/make_example_year.py [--year 2026] [OUTDIR]

OUTDIR defaults to examples/<year>/ below the repository root.
"""

import argparse
import datetime
import math
import os
import random
import sys

import ephem

# ---------------------------------------------------------------------------
# Observer and clock
# ---------------------------------------------------------------------------

PLACE = "Sternwarte Musterhausen"
LAT_TEXT = "51°03'00\" N"
LON_TEXT = "10°07'12\" O"
LAT_DEG = 51.05
LON_DEG = 10.12
HEIGHT_M = 300

ZONE_DAYS = 1.0 / 24.0        # clock time = UT + 1 hour, all year
AU_KM = 149597870.7
EARTH_RADIUS_KM = 6378.14
LIGHT_MIN_PER_AU = 8.316746    # light time for one astronomical unit, minutes

# Polar / equatorial diameter of the planets with a polar column.
JUPITER_POLAR_RATIO = 0.93513
SATURN_POLAR_RATIO = 0.90204

# Great Red Spot: System II longitude on 1 January and its drift per day.
SPOT_LONGITUDE_START = 71.5
SPOT_DRIFT_PER_DAY = 0.059

# A satellite phenomenon is listed when Jupiter stands above the horizon and
# the sun at least this far below it.
SAT_SUN_ALT_MAX = -6.0
SAT_JUPITER_ALT_MIN = 0.0

# Step of the satellite scan; every change found is refined to about a second.
SAT_SCAN_STEP_MIN = 2.0


def make_observer(horizon="-0:34"):
    obs = ephem.Observer()
    obs.lat = str(LAT_DEG)
    obs.lon = str(LON_DEG)
    obs.elevation = HEIGHT_M
    obs.pressure = 0          # no refraction model; rise and set use the horizon
    obs.horizon = horizon
    return obs


# ---------------------------------------------------------------------------
# Headings (German, as the exporting program writes them)
# ---------------------------------------------------------------------------

SUN_HEADINGS = [
    "Datum", "Zeit", "JD", "Sternzeit", "Rekt.", "Dekl.", "Azimut", "Höhe",
    "Aufgang", "Azim. Aufg.", "Untergang", "Azim. Unterg.",
    "Astr. Anf.", "Astr. Ende", "Naut. Anf.", "Naut. Ende",
    "Bürgerl. Anf.", "Bürgerl. Ende", "Kulmination", "Kulm.-Höhe",
    "Tageslänge", "Zeitgl.",
]

MOON_HEADINGS = [
    "Datum", "Zeit", "JD", "Sternzeit", "Rekt.", "Dekl.", "Azimut", "Höhe",
    "Aufgang", "Azim. Aufg.", "Untergang", "Azim. Unterg.", "Elongation",
    "Kulmination", "Phase", "Helligkeit", "Entfernung", "Ekl. Länge",
    "Ekl. Breite", "Sternbild", "Phasenwinkel", "Durchmesser", "Alter",
    "Erdradien", "Hor.-Parallaxe",
]

PLANET_HEADINGS = [
    "Datum", "Zeit", "JD", "Sternzeit", "Helioz. Länge", "Helioz. Breite",
    "Entfernung", "Rekt.", "Dekl.", "Azimut", "Höhe", "Aufgang",
    "Kulmination", "Untergang", "Kulm.-Höhe", "Elongation", "Sonnenentf.",
    "Phase", "Helligkeit", "Lichtlaufzeit", "Sternbild", "Phasenwinkel",
]

SPOT_HEADINGS = ["Datum", "Zeit", "GRF-Länge (II)"]
SAT_HEADINGS = ["Datum", "Zeit", "Mond, Ereignis", "Jup.-Höhe", "Sonnenhöhe"]

# code, body class, diameter columns ("one" or "polar"), decimals of the diameter
PLANETS = [
    ("_ME", ephem.Mercury, "one", 1),
    ("_VE", ephem.Venus, "one", 1),
    ("_MA", ephem.Mars, "one", 1),
    ("_JU", ephem.Jupiter, "polar", 1),
    ("_SA", ephem.Saturn, "polar", 1),
    ("_UR", ephem.Uranus, "one", 2),
    ("_NE", ephem.Neptune, "one", 2),
    ("_PL", ephem.Pluto, "one", 2),
]

SATELLITES = [("I", ephem.Io), ("II", ephem.Europa),
              ("III", ephem.Ganymede), ("IV", ephem.Callisto)]

# ---------------------------------------------------------------------------
# Untidy spots.  Day numbers count the data lines from 1 (1 = 1 January).
# ---------------------------------------------------------------------------

UNTIDY = {
    # export: list of (after data line n, text of an extra blank line)
    "blank_lines": {
        "_SO": [(74, ""), (141, "   "), (270, "\t \t")],
        "_MO": [(106, ""), (205, " ")],
        "_ME": [(95, "")],
        "_VE": [(322, "\t")],
        "_MA": [(23, ""), (193, " \t ")],
        "_JU": [(24, "\t"), (217, "")],
        "_SA": [(10, " "), (149, "")],
        "_UR": [(180, "    ")],
        "_NE": [(3, "\t"), (92, " ")],
        "_PL": [(142, ""), (311, " ")],
        "_JG": [(17, " "), (386, ""), (590, "\t")],
        "_JM": [(26, ""), (80, " "), (381, "\t \t")],
    },
    # exports whose data lines get an empty extra column on these lines
    "extra_column": {
        "_SO": [12, 200], "_MO": [33, 300], "_ME": [5, 150, 151],
        "_VE": [60], "_MA": [44, 45, 290], "_JU": [100, 250],
        "_SA": [7], "_UR": [220], "_NE": [31], "_PL": [2],
        "_JG": [40, 41, 700], "_JM": [18, 200, 400],
    },
    # planet magnitude cells written with a leading blank
    "leading_blank_mag": {"_ME": [20], "_VE": [88], "_MA": [3, 160],
                          "_JU": [1], "_SA": [300], "_NE": [2]},
    # one moon phase cell and one sun time cell (civil twilight begin) with
    # a leading blank; the time cell keeps five characters, " 7:46"
    "leading_blank_moon_phase": [2],
    "leading_blank_sun_civil": [2],
    # share of moon and planet time cells written without the leading zero
    "short_hour_share": 0.12,
    # satellite cells without the blank behind the comma / with a trailing blank
    "sat_no_blank": [7, 60, 61, 333],
    "sat_trailing_blank": [19, 120, 444],
    # how the exports end
    "end_with_eof_byte": "_PL",       # CR LF, then byte 26
    "end_without_line_end": "_UR",    # last data line has no CR LF
}

# ---------------------------------------------------------------------------
# Cell forms
# ---------------------------------------------------------------------------


def deg(angle):
    return math.degrees(float(angle))


def cell_hours(hours):
    """Right ascension: 12h 30m 36.2s."""
    tenths = int(round((hours % 24.0) * 36000.0)) % (24 * 36000)
    h, rest = divmod(tenths, 36000)
    m, s10 = divmod(rest, 600)
    return "%dh %02dm %04.1fs" % (h, m, s10 / 10.0)


def cell_sidereal(hours):
    """Sidereal time: 6h 17m 12s."""
    secs = int(round((hours % 24.0) * 3600.0)) % 86400
    h, rest = divmod(secs, 3600)
    m, s = divmod(rest, 60)
    return "%dh %02dm %02ds" % (h, m, s)


def split_dms(degrees, second_decimals):
    """Sign text and whole degrees, minutes, seconds of |degrees|."""
    sign = "-" if degrees < 0 else ""
    scale = 10 ** second_decimals
    units = int(round(abs(degrees) * 3600.0 * scale))
    if units == 0:
        sign = ""
    d, rest = divmod(units, 3600 * scale)
    m, s_units = divmod(rest, 60 * scale)
    return sign, d, m, s_units / float(scale)


def cell_dec_apostrophes(degrees):
    """Sun and moon declination: -23° 01' 18'' (one sign for the whole angle)."""
    sign, d, m, s = split_dms(degrees, 0)
    return "%s%d° %02d' %02d''" % (sign, d, m, s)


def cell_dec_quote(degrees):
    """Planet declination: -23° 43' 23.6" (one sign for the whole angle)."""
    sign, d, m, s = split_dms(degrees, 1)
    return "%s%d° %02d' %04.1f\"" % (sign, d, m, s)


def cell_dms_quote(degrees, decimals):
    """Moon diameter 0° 33' 37.4", parallax 1° 01' 38"."""
    sign, d, m, s = split_dms(degrees, decimals)
    if decimals:
        return "%s%d° %02d' %04.1f\"" % (sign, d, m, s)
    return "%s%d° %02d' %02d\"" % (sign, d, m, s)


def cell_equation_of_time(minutes):
    """Equation of time: -3m 33s, 14m 05s."""
    secs = int(round(abs(minutes) * 60.0))
    sign = "-" if minutes < 0 and secs else ""
    return "%s%dm %02ds" % (sign, secs // 60, secs % 60)


def clock_minutes(t, day0):
    """Minutes after local midnight day0 (an ephem date), rounded, 0..1439."""
    mins = int(math.floor((float(t) - float(day0)) * 1440.0 + 0.5))
    return min(max(mins, 0), 1439)


def cell_time(mins, lead_zero=True):
    h, m = divmod(mins, 60)
    return ("%02d:%02d" if lead_zero else "%d:%02d") % (h, m)


def local_date_time(t):
    """Local date text and hh:mm of an instant, rounded to the minute."""
    dt = ephem.Date(float(t) + ZONE_DAYS).datetime()
    dt = (dt + datetime.timedelta(seconds=30)).replace(second=0, microsecond=0)
    return dt.strftime("%d.%m.%Y"), "%02d:%02d" % (dt.hour, dt.minute), dt.year


def local_midnight(day):
    """The ephem date (UT) of 0:00 clock time on a datetime.date."""
    return ephem.Date(ephem.Date(datetime.datetime(day.year, day.month, day.day))
                      - ZONE_DAYS)


def days_of_year(year):
    day = datetime.date(year, 1, 1)
    while day.year == year:
        yield day
        day += datetime.timedelta(days=1)


# ---------------------------------------------------------------------------
# Rise, set, transit within one clock day
# ---------------------------------------------------------------------------


def event_in_day(obs, kind, body, day0, use_center=False):
    """The instant of the first rising/setting/transit in [day0, day0 + 1)."""
    obs.date = day0
    try:
        if kind == "rise":
            t = obs.next_rising(body, start=day0, use_center=use_center)
        elif kind == "set":
            t = obs.next_setting(body, start=day0, use_center=use_center)
        else:
            t = obs.next_transit(body, start=day0)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    if t is None or float(t) >= float(day0) + 1.0:
        return None
    return t


def at(obs, body, t):
    obs.date = t
    body.compute(obs)
    return body


class TimeStyle:
    """Decides which time cells of an export lack the leading zero."""

    def __init__(self, code, year, share):
        self.rng = random.Random("%s-%d-times" % (code, year))
        self.share = share

    def cell(self, t, day0):
        if t is None:
            return "--"
        mins = clock_minutes(t, day0)
        short = mins < 600 and self.rng.random() < self.share
        return cell_time(mins, lead_zero=not short)


# ---------------------------------------------------------------------------
# Day exports
# ---------------------------------------------------------------------------


def common_cells(obs, day, day0):
    obs.date = day0
    return [day.strftime("%d.%m.%Y"), "0:00",
            "%.5f" % (float(day0) + 2415020.0),
            cell_sidereal(deg(obs.sidereal_time()) / 15.0)]


def sun_rows(year):
    obs = make_observer()
    twilight = {h: make_observer(str(h)) for h in (-6, -12, -18)}
    sun = ephem.Sun()
    rows = []
    for n, day in enumerate(days_of_year(year), 1):
        day0 = local_midnight(day)
        cells = common_cells(obs, day, day0)
        at(obs, sun, day0)
        cells += [cell_hours(deg(sun.ra) / 15.0), cell_dec_apostrophes(deg(sun.dec)),
                  "%.1f°" % deg(sun.az), "%.1f°" % deg(sun.alt)]

        def hm(t):
            return "--" if t is None else cell_time(clock_minutes(t, day0), False)

        rise = event_in_day(obs, "rise", sun, day0)
        rise_az = deg(at(obs, sun, rise).az) if rise is not None else None
        sset = event_in_day(obs, "set", sun, day0)
        set_az = deg(at(obs, sun, sset).az) if sset is not None else None
        cells += [hm(rise), "--" if rise_az is None else "%.1f°" % rise_az,
                  hm(sset), "--" if set_az is None else "%.1f°" % set_az]
        for h in (-18, -12, -6):
            begin = event_in_day(twilight[h], "rise", sun, day0, use_center=True)
            end = event_in_day(twilight[h], "set", sun, day0, use_center=True)
            cells += [hm(begin), hm(end)]
        if n in UNTIDY["leading_blank_sun_civil"] and len(cells[16]) == 4:
            cells[16] = " " + cells[16]
        noon = event_in_day(obs, "transit", sun, day0)
        cells += [hm(noon), "%.1f°" % deg(at(obs, sun, noon).alt)]
        if rise is not None and sset is not None:
            length = int(round((float(sset) - float(rise)) * 1440.0))
            cells.append("%d:%02d" % divmod(length, 60))
        else:
            cells.append("--")
        mean_noon_ut = 0.5 - LON_DEG / 360.0
        noon_ut = (float(noon) + 0.5) % 1.0       # ephem dates start at noon UT
        cells.append(cell_equation_of_time((mean_noon_ut - noon_ut) * 1440.0))
        rows.append(cells)
    return rows


def moon_rows(year):
    obs = make_observer()
    moon = ephem.Moon()
    sun = ephem.Sun()
    times = TimeStyle("_MO", year, UNTIDY["short_hour_share"])
    rows = []
    for n, day in enumerate(days_of_year(year), 1):
        day0 = local_midnight(day)
        cells = common_cells(obs, day, day0)
        at(obs, sun, day0)
        at(obs, moon, day0)
        ra_h, dec_d = deg(moon.ra) / 15.0, deg(moon.dec)
        az, alt = deg(moon.az), deg(moon.alt)
        elong = abs(deg(moon.elong))
        phase = moon.moon_phase
        mag = moon.mag
        dist_km = moon.earth_distance * AU_KM
        ecl = ephem.Ecliptic(ephem.Equatorial(moon.g_ra, moon.g_dec, epoch=day0),
                             epoch=day0)
        constellation = ephem.constellation(moon)[0]
        r_sun = sun.earth_distance * AU_KM
        e = math.radians(elong)
        phase_angle = math.degrees(math.atan2(r_sun * math.sin(e),
                                              dist_km - r_sun * math.cos(e)))
        diameter = moon.size / 3600.0
        age = float(day0) - float(ephem.previous_new_moon(day0))
        radii = dist_km / EARTH_RADIUS_KM
        parallax = math.degrees(math.asin(EARTH_RADIUS_KM / dist_km))

        rise = event_in_day(obs, "rise", moon, day0)
        rise_az = deg(at(obs, moon, rise).az) if rise is not None else None
        mset = event_in_day(obs, "set", moon, day0)
        set_az = deg(at(obs, moon, mset).az) if mset is not None else None
        culm = event_in_day(obs, "transit", moon, day0)

        phase_text = "%.3f" % phase
        if n in UNTIDY["leading_blank_moon_phase"]:
            phase_text = " " + phase_text
        cells += [cell_hours(ra_h), cell_dec_apostrophes(dec_d),
                  "%.1f°" % az, "%.1f°" % alt,
                  times.cell(rise, day0),
                  "--" if rise_az is None else "%.1f°" % rise_az,
                  times.cell(mset, day0),
                  "--" if set_az is None else "%.1f°" % set_az,
                  "%.1f°" % elong, times.cell(culm, day0), phase_text,
                  "%.2f mag" % mag, "%d km" % int(round(dist_km)),
                  "%.2f°" % (deg(ecl.lon)), "%.2f°" % deg(ecl.lat),
                  constellation, "%.1f°" % phase_angle,
                  cell_dms_quote(diameter, 1), "%.1f" % age, "%.2f" % radii,
                  cell_dms_quote(parallax, 0)]
        rows.append(cells)
    return rows


def planet_rows(year, code, body_class, diameter_kind, diameter_decimals):
    obs = make_observer()
    body = body_class()
    sun = ephem.Sun()
    times = TimeStyle(code, year, UNTIDY["short_hour_share"])
    blank_mag = UNTIDY["leading_blank_mag"].get(code, [])
    rows = []
    for n, day in enumerate(days_of_year(year), 1):
        day0 = local_midnight(day)
        cells = common_cells(obs, day, day0)
        at(obs, sun, day0)
        at(obs, body, day0)
        r, delta, big_r = body.sun_distance, body.earth_distance, sun.earth_distance
        cos_i = (r * r + delta * delta - big_r * big_r) / (2.0 * r * delta)
        phase_angle = math.degrees(math.acos(max(-1.0, min(1.0, cos_i))))
        elong = deg(body.elong)
        side = "Ost" if elong >= 0 else "West"
        mag_text = "%.2f mag" % body.mag
        if n in blank_mag:
            mag_text = " " + mag_text
        row = [
            "%.3f°" % deg(body.hlon), "%.3f°" % deg(body.hlat), "%.6f" % delta,
            cell_hours(deg(body.ra) / 15.0), cell_dec_quote(deg(body.dec)),
            "%.1f°" % deg(body.az), "%.1f°" % deg(body.alt),
        ]
        size = body.size
        constellation = ephem.constellation(body)[0]
        rise = event_in_day(obs, "rise", body, day0)
        culm = event_in_day(obs, "transit", body, day0)
        culm_alt = deg(at(obs, body, culm).alt) if culm is not None else None
        pset = event_in_day(obs, "set", body, day0)
        row += [times.cell(rise, day0), times.cell(culm, day0), times.cell(pset, day0),
                "--" if culm_alt is None else "%.1f°" % culm_alt,
                "%.1f° %s" % (abs(elong), side), "%.5f" % r,
                "%.4f" % (body.phase / 100.0), mag_text,
                "%.1f min" % (delta * LIGHT_MIN_PER_AU), constellation,
                "%.2f°" % phase_angle]
        fmt = "%%.%df\"" % diameter_decimals
        if diameter_kind == "polar":
            ratio = JUPITER_POLAR_RATIO if code == "_JU" else SATURN_POLAR_RATIO
            row += ["pol. " + fmt % (size * ratio), fmt % size]
        else:
            row.append(fmt % size)
        rows.append(cells + row)
    return rows


# ---------------------------------------------------------------------------
# Great Red Spot transits
# ---------------------------------------------------------------------------


def spot_longitude(t, start):
    return SPOT_LONGITUDE_START + SPOT_DRIFT_PER_DAY * (float(t) - float(start))


def spot_rows(year):
    jup = ephem.Jupiter()
    start = local_midnight(datetime.date(year, 1, 1))
    end = local_midnight(datetime.date(year + 1, 1, 1))

    def offset(t):
        jup.compute(ephem.Date(t))
        d = (deg(jup.cmlII) - spot_longitude(t, start)) % 360.0
        return d - 360.0 if d > 180.0 else d

    rows = []
    step = 1.0 / 24.0
    t = float(start) - step
    prev = offset(t)
    while t < float(end):
        t2 = t + step
        cur = offset(t2)
        if prev <= 0.0 < cur and cur - prev < 90.0:
            lo, hi = t, t2
            for _ in range(14):
                mid = 0.5 * (lo + hi)
                if offset(mid) <= 0.0:
                    lo = mid
                else:
                    hi = mid
            tt = 0.5 * (lo + hi)
            date_text, time_text, y = local_date_time(tt)
            if y == year:
                rows.append([date_text, time_text,
                             "%.1f°" % spot_longitude(tt, start)])
        t, prev = t2, cur
    return rows


# ---------------------------------------------------------------------------
# Galilean satellite phenomena
# ---------------------------------------------------------------------------


def _vec(ra, dec, r):
    ra, dec = float(ra), float(dec)
    return (r * math.cos(dec) * math.cos(ra), r * math.cos(dec) * math.sin(ra),
            r * math.sin(dec))


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _unit(a):
    n = math.sqrt(_dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n)


class JupiterFrame:
    """Sky axes at Jupiter (x east, y south, z toward the earth) and the
    direction from Jupiter to the sun in the same equatorial frame."""

    def __init__(self, t):
        jup, sun = ephem.Jupiter(), ephem.Sun()
        jup.compute(t)
        sun.compute(t)
        jv = _vec(jup.a_ra, jup.a_dec, jup.earth_distance)
        sv = _vec(sun.a_ra, sun.a_dec, sun.earth_distance)
        self.to_sun = _unit((sv[0] - jv[0], sv[1] - jv[1], sv[2] - jv[2]))
        ra, dec = float(jup.a_ra), float(jup.a_dec)
        self.ez = _unit((-jv[0], -jv[1], -jv[2]))
        self.ex = (-math.sin(ra), math.cos(ra), 0.0)
        self.ey = (math.sin(dec) * math.cos(ra), math.sin(dec) * math.sin(ra),
                   -math.cos(dec))

    def shadow_on_disk(self, x, y, z):
        m = tuple(x * a + y * b + z * c for a, b, c in zip(self.ex, self.ey, self.ez))
        p = _dot(m, self.to_sun)
        return p > 0.0 and _dot(m, m) - p * p < 1.0


def moon_state(moon, frame, t):
    """(occulted, eclipsed, in transit, shadow on the disk) at instant t."""
    moon.compute(ephem.Date(t))
    x, y, z = moon.x, moon.y, moon.z
    return (not moon.earth_visible, not moon.sun_visible,
            z > 0.0 and x * x + y * y < 1.0, frame.shadow_on_disk(x, y, z))


KIND_LETTERS = ("B", "V", "D", "S")   # occultation, eclipse, transit, shadow


def satellite_events(year):
    """All observable begins and ends, as (instant, numeral, code, jup alt, sun alt)."""
    start = float(local_midnight(datetime.date(year, 1, 1))) - 0.01
    end = float(local_midnight(datetime.date(year + 1, 1, 1))) + 0.01
    step = SAT_SCAN_STEP_MIN / 1440.0
    frame_hours = 1.0 / 24.0
    raw = []
    for numeral, moon_class in SATELLITES:
        moon = moon_class()
        t = start
        frame_t = start
        frame = JupiterFrame(ephem.Date(frame_t))
        prev = moon_state(moon, frame, t)
        while t < end:
            t2 = t + step
            if t2 - frame_t >= frame_hours:
                frame_t = t2
                frame = JupiterFrame(ephem.Date(frame_t))
            cur = moon_state(moon, frame, t2)
            for k in range(4):
                if cur[k] != prev[k]:
                    lo, hi = t, t2
                    for _ in range(7):
                        mid = 0.5 * (lo + hi)
                        if moon_state(moon, frame, mid)[k] == prev[k]:
                            lo = mid
                        else:
                            hi = mid
                    tt = 0.5 * (lo + hi)
                    state = moon_state(moon, frame, tt)
                    # An occultation seen while the moon is eclipsed, or an
                    # eclipse while it is hidden behind the disk, cannot be seen.
                    hidden = (k == 0 and state[1]) or (k == 1 and state[0])
                    if not hidden:
                        raw.append((tt, numeral, KIND_LETTERS[k] + ("A" if cur[k] else "E")))
            t, prev = t2, cur

    obs = make_observer()
    jup, sun = ephem.Jupiter(), ephem.Sun()
    events = []
    for tt, numeral, code in raw:
        obs.date = ephem.Date(tt)
        jup.compute(obs)
        sun.compute(obs)
        jalt, salt = deg(jup.alt), deg(sun.alt)
        if jalt > SAT_JUPITER_ALT_MIN and salt < SAT_SUN_ALT_MAX:
            date_text, time_text, y = local_date_time(tt)
            if y == year:
                events.append((tt, numeral, code, date_text, time_text, jalt, salt))
    order = {n: i for i, (n, _) in enumerate(SATELLITES)}
    events.sort(key=lambda e: (e[3][6:], e[3][3:5], e[3][0:2], e[4], order[e[1]], e[2]))
    return events


def satellite_rows(events):
    rows = []
    for n, (_, numeral, code, date_text, time_text, jalt, salt) in enumerate(events, 1):
        if n in UNTIDY["sat_no_blank"]:
            cell = "%s,%s" % (numeral, code)
        elif n in UNTIDY["sat_trailing_blank"]:
            cell = "%s, %s " % (numeral, code)
        else:
            cell = "%s, %s" % (numeral, code)
        rows.append([date_text, time_text, cell,
                     "%d°" % int(round(jalt)), "%d°" % int(round(salt))])
    return rows


# ---------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------


def location_line():
    return [PLACE, LAT_TEXT, LON_TEXT, "Zone UT+1", "Höhe %d m" % HEIGHT_M,
            "%.4f" % LAT_DEG, "%.4f" % LON_DEG]


def write_export(outdir, code, year, headings, rows):
    lines = ["\t".join(headings)]
    blanks = dict()
    for after, text in UNTIDY["blank_lines"].get(code, []):
        blanks.setdefault(after, []).append(text)
    extra = set(UNTIDY["extra_column"].get(code, []))
    for n, cells in enumerate(rows, 1):
        line = "\t".join(cells)
        if n in extra:
            line += "\t"
        lines.append(line)
        lines.extend(blanks.get(n, []))
    text = "\r\n".join(lines)
    if code == UNTIDY["end_without_line_end"]:
        pass
    elif code == UNTIDY["end_with_eof_byte"]:
        text += "\r\n\x1a"
    else:
        text += "\r\n"
    path = os.path.join(outdir, "%s%d.TXT" % (code, year))
    with open(path, "wb") as f:
        f.write(text.encode("cp1252"))
    return path, len(rows)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("outdir", nargs="?", help="output folder (default examples/<year>/)")
    parser.add_argument("--year", type=int, default=2026)
    args = parser.parse_args(argv)
    year = args.year
    outdir = args.outdir or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "examples", str(year))
    os.makedirs(outdir, exist_ok=True)

    def report(path, count, what):
        print("%-28s %5d %s" % (os.path.basename(path), count, what))

    with open(os.path.join(outdir, "_OR%d.TXT" % year), "wb") as f:
        f.write(("\t".join(location_line()) + "\r\n").encode("cp1252"))
    report(os.path.join(outdir, "_OR%d.TXT" % year), 1, "location line")
    report(*write_export(outdir, "_SO", year, SUN_HEADINGS, sun_rows(year)), "days")
    report(*write_export(outdir, "_MO", year, MOON_HEADINGS, moon_rows(year)), "days")
    for code, body_class, kind, decimals in PLANETS:
        headings = PLANET_HEADINGS + (["Pol.-Durchm.", "Äq.-Durchm."] if kind == "polar"
                                      else ["Durchmesser"])
        rows = planet_rows(year, code, body_class, kind, decimals)
        report(*write_export(outdir, code, year, headings, rows), "days")
    report(*write_export(outdir, "_JG", year, SPOT_HEADINGS, spot_rows(year)), "transits")
    events = satellite_events(year)
    report(*write_export(outdir, "_JM", year, SAT_HEADINGS, satellite_rows(events)),
           "events")
    for numeral, _ in SATELLITES:
        print("    %-4s %4d events" % (numeral, sum(1 for e in events if e[1] == numeral)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
