#!/usr/bin/env python3
"""The coefficients of the arc cosine of the moon distances' double path (DistanceArcCosine in
derive/moon_separation.cpp), and their check.

The arc sine of s in [0, 0.5] is s + s z P(z) with z = s^2; P is the Chebyshev fit of degree 8 of
(asin sqrt z - sqrt z) / z^1.5 on [0, 0.25] (mpmath's chebyfit, 40 digits), its coefficients in
rising order rounded to doubles.

    python3 tools/arcsine_fit.py           prints the coefficients as the source holds them
    python3 tools/arcsine_fit.py --check   the coefficients in the source must be these, and the
                                           arc sine's error at 20001 points of s in [0, 0.5] at
                                           most the figure the source states (1.16e-13)
"""
import os
import re
import sys

import mpmath

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "derive",
                      "moon_separation.cpp")
DEGREE = 8
SAMPLES = 20001
STATED_ERROR = 1.16e-13  # "sampled at 20001 points of s its error is at most 1.16e-13"

mpmath.mp.dps = 40


def p_of(z):
    if z == 0:
        return mpmath.mpf(1) / 6
    s = mpmath.sqrt(z)
    return (mpmath.asin(s) - s) / (z * s)


def coefficients():
    fit = mpmath.chebyfit(p_of, [0, 0.25], DEGREE + 1)  # highest power first
    return [float(c) for c in reversed(fit)]


def largest_error(k):
    """The largest |s + s z P(z) - asin s| over the samples, P with the double coefficients k
    evaluated exactly."""
    largest = mpmath.mpf(0)
    for n in range(SAMPLES):
        s = mpmath.mpf(n) / (2 * (SAMPLES - 1))
        z = s * s
        p = mpmath.polyval([mpmath.mpf(c) for c in reversed(k)], z)
        largest = max(largest, abs(s + s * z * p - mpmath.asin(s)))
    return float(largest)


def in_source():
    with open(SOURCE, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"constexpr double k\[%d\] = \{([^}]*)\};" % (DEGREE + 1), text)
    if match is None:
        raise RuntimeError(f"{SOURCE}: no coefficients k[{DEGREE + 1}]")
    return [float(c) for c in match.group(1).replace("\n", " ").split(",")]


def main():
    k = coefficients()
    if sys.argv[1:] == ["--check"]:
        held = in_source()
        error = largest_error(held)
        print(f"arcsine_fit: the arc sine's error at {SAMPLES} points is {error:.3g} "
              f"(stated: at most {STATED_ERROR})")
        if held != k:
            print(f"arcsine_fit: {SOURCE} holds {held}, the fit gives {k}")
            return 1
        if error > STATED_ERROR:
            print("arcsine_fit: the error is larger than the source states")
            return 1
        print("arcsine_fit: the coefficients in the source are the fit's")
        return 0
    if sys.argv[1:]:
        print(__doc__.strip())
        return 0 if sys.argv[1] in ("-h", "--help") else 2
    print("  constexpr double k[%d] = {%s};" % (DEGREE + 1, ", ".join(repr(c) for c in k)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
