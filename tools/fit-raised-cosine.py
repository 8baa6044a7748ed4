#!/usr/bin/python3
"""Prints the coefficients of raisedCosineOfExponentialFit in dsp/FastFunctions.h: a Chebyshev fit
of degree 15 of sin^2 (pi e^x / 2) on [-ln 2 / 2, 0], computed at 50 digits, lowest power first.
Needs mpmath: apt-get install python3-mpmath."""
import sys

try:
    import mpmath as mp
except ImportError:
    sys.exit("fit-raised-cosine: needs mpmath (apt-get install python3-mpmath)")

mp.mp.dps = 50
f = lambda x: mp.sin(mp.pi / 2 * mp.exp(x)) ** 2
polynomial, error = mp.chebyfit(f, [-mp.log(2) / 2, 0], 16, error=True)
print("// largest error of the fit:", mp.nstr(error, 3))
print(", ".join(repr(float(c)) for c in reversed(polynomial)))
