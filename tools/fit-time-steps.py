#!/usr/bin/python3
"""Prints the coefficients of releaseStepFit and attackStepFit in dsp/FastFunctions.h, lowest
power first, with each fit's largest relative error: Chebyshev fits of degree 7 on
[0, 1/5], computed at 50 digits, of
  q (u) = (1 - e^-u) / u                       a release's step 1 - e^-u = u q (u)
  h (u) = sin^2 (pi (1 - e^-u) / 2) / u^2      an attack's step 1 - sin^2 (pi e^-u / 2) = u^2 h (u)
where u is 1 / the time in samples. Needs mpmath: apt-get install python3-mpmath."""
import sys

try:
    import mpmath as mp
except ImportError:
    sys.exit("fit-time-steps: needs mpmath (apt-get install python3-mpmath)")

mp.mp.dps = 50
# times of 5 samples and longer; shorter ones take the exponential
limit = mp.mpf(1) / 5
terms = 8


def release(u):
    return -mp.expm1(-u) / u if u else mp.mpf(1)


def attack(u):
    return mp.sin(mp.pi / 2 * -mp.expm1(-u)) ** 2 / u ** 2 if u else (mp.pi / 2) ** 2


for name, f in (("releaseStepFit", release), ("attackStepFit", attack)):
    polynomial = mp.chebyfit(f, [0, limit], terms)
    coefficients = [float(c) for c in reversed(polynomial)]
    # the error of the coefficients as doubles, relative to the step
    rounded = [mp.mpf(c) for c in reversed(coefficients)]
    error = max(abs(mp.polyval(rounded, u) / f(u) - 1) for u in mp.linspace(0, limit, 2001))
    print("// %s, largest relative error %s" % (name, mp.nstr(error, 3)))
    print(", ".join(repr(c) for c in coefficients))
