#!/usr/bin/env python3
# Vectorised reference for bench/emf_stdin_vs_python.py: `nist_k_numpy.py emf|temp K -`, the
# same NIST ITS-90 type K functions as nist_k.py (the reference function deg C -> mV with its
# exponential term, the inverse mV -> deg C, each summed term by term in the same order, so
# the doubles are the same), written as a numpy user would: the values read in one call,
# every sub-range evaluated on its values at once, the lines formatted in one operation.
import sys

import numpy as np

REF = [(0.0, [0.0, 0.394501280250E-01, 0.236223735980E-04, -0.328589067840E-06,
              -0.499048287770E-08, -0.675090591730E-10, -0.574103274280E-12,
              -0.310888728940E-14, -0.104516093650E-16, -0.198892668780E-19,
              -0.163226974860E-22]),
       (1372.0, [-0.176004136860E-01, 0.389212049750E-01, 0.185587700320E-04,
                 -0.994575928740E-07, 0.318409457190E-09, -0.560728448890E-12,
                 0.560750590590E-15, -0.320207200030E-18, 0.971511471520E-22,
                 -0.121047212750E-25, 0.0])]
INV = [(0.0, [0.0, 2.5173462E+01, -1.1662878E+00, -1.0833638E+00, -8.9773540E-01,
              -3.7342377E-01, -8.6632643E-02, -1.0450598E-02, -5.1920577E-04, 0.0]),
       (20.644, [0.0, 2.508355E+01, 7.860106E-02, -2.503131E-01, 8.315270E-02,
                 -1.228034E-02, 9.804036E-04, -4.413030E-05, 1.057734E-06, -1.052755E-08]),
       (54.886, [-1.318058E+02, 4.830222E+01, -1.646031E+00, 5.464731E-02, -9.650715E-04,
                 8.802193E-06, -3.110810E-08, 0.0, 0.0, 0.0])]
FUNCTIONS = {
    "emf": (REF, True, -270.0, 1372.0,
            "error 1: Reference temperature is too low(>-270 degC)",
            "error 2: Reference temperature is too high(<1372 degC)"),
    "temp": (INV, False, -5.891, 54.886,
             "error 3: Thermocouple Emf is too low(>-5.891 mV)",
             "error 4: Thermocouple Emf is too high(<54.886 mV)"),
}


def series(x, tables, exponential):
    """Each value through the first table whose upper bound is not below it."""
    which = np.searchsorted([bound for bound, _ in tables], x, side="left")
    out = np.empty_like(x)
    for k, (_, coefficients) in enumerate(tables):
        mask = which == k
        xs = x[mask]
        total = np.zeros_like(xs)
        power = np.ones_like(xs)
        for c in coefficients:
            total = total + c * power
            power = power * xs
        if exponential:
            positive = xs > 0.0
            d = xs[positive] - 126.9686
            total[positive] += 0.1185976 * np.exp(-0.0001183432 * d * d)
        out[mask] = total
    return out


tables, exponential, low, high, too_low, too_high = FUNCTIONS[sys.argv[1]]
words = sys.stdin.buffer.read().split() if sys.argv[3:] == ["-"] else sys.argv[3:]
x = np.array(words, dtype=np.float64)
y = series(x, tables, exponential)
# Out of range: -inf and inf, whose lines are then replaced by the error texts.
y[~(x >= low)] = -np.inf
y[x > high] = np.inf
text = ("%.6f\n" * len(y)) % tuple(y.tolist())
sys.stdout.write(text.replace("-inf\n", too_low + "\n").replace("inf\n", too_high + "\n"))
