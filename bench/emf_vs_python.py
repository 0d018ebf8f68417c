#!/usr/bin/env python3
# Timed comparison: `qelvo-cli emf K` and `temp K` against a straightforward Python
# implementation of the same NIST functions (reference/nist_k.py), 100,000 values passed as
# arguments, whole processes, medians of paired runs. Prints both figures and the ratio.
#   python3 bench/emf_vs_python.py [--cli build/release/bin/qelvo-cli] [--runs 7]
import os
import random
import sys

from bench_common import HERE, cli_path, figure, paired, ratio_note, run

VALUES = 100_000
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 7
cli = cli_path(sys.argv)
reference = os.path.join(HERE, "reference", "nist_k.py")
rng = random.Random(13)
# The whole range of each function, a few values beyond it (the error lines).
temperatures = ["%.3f" % rng.uniform(-280.0, 1380.0) for _ in range(VALUES)]
emfs = ["%.5f" % rng.uniform(-6.0, 55.0) for _ in range(VALUES)]
for command, values in (("emf", temperatures), ("temp", emfs)):
    ours = [cli, command, "K"] + values
    python = [sys.executable, reference, command, "K"] + values
    same = run(ours)[0] == run(python)[0]
    wall, cpu = paired({"cli": ours, "python": python}, runs)
    print("%s K on %d values, medians of %d paired runs, outputs identical: %s"
          % (command, VALUES, runs, "yes" if same else "NO"))
    figure("  Python (reference/nist_k.py)", wall["python"], cpu["python"])
    figure("  qelvo-cli %s" % command, wall["cli"], cpu["cli"],
           ratio_note((wall["python"], cpu["python"]), (wall["cli"], cpu["cli"]), "Python", 20))
