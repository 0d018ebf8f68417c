#!/usr/bin/env python3
# Reference for bench/emf_vs_python.py and bench/emf_stdin_vs_python.py:
# `nist_k.py emf|temp K VALUE...` (or `K -`, the values on standard input), the NIST ITS-90
# type K reference function (deg C -> mV) and its inverse (mV -> deg C), summed term by
# term, printed as "%.6f" or the error line of `qelvo-cli emf` / `temp`.
import math
import sys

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


def series(x, tables, exponential):
    coefficients = next(c for bound, c in tables if x <= bound)
    total, power = 0.0, 1.0
    for c in coefficients:
        total = total + c * power
        power = power * x
    if exponential and x > 0.0:
        total += 0.1185976 * math.exp(-0.0001183432 * (x - 126.9686) * (x - 126.9686))
    return total


def emf(t):
    if not t >= -270.0:
        return "error 1: Reference temperature is too low(>-270 degC)"
    if t > 1372.0:
        return "error 2: Reference temperature is too high(<1372 degC)"
    return "%.6f" % series(t, REF, True)


def temp(e):
    if not e >= -5.891:
        return "error 3: Thermocouple Emf is too low(>-5.891 mV)"
    if e > 54.886:
        return "error 4: Thermocouple Emf is too high(<54.886 mV)"
    return "%.6f" % series(e, INV, False)


function = emf if sys.argv[1] == "emf" else temp
values = sys.stdin.read().split() if sys.argv[3:] == ["-"] else sys.argv[3:]
sys.stdout.write("".join(function(float(v)) + "\n" for v in values))
