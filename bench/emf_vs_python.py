#!/usr/bin/env python3
# Timed comparison: `qelvo-cli emf K` and `temp K` against a straightforward Python
# implementation of the same NIST functions (reference/nist_k.py), 100,000 values passed as
# arguments, whole processes, medians of paired runs. Prints both figures and the ratio.
# The outputs are compared once through pipes; the timed runs are started with posix_spawn
# and write to /dev/null, so that neither side is charged this script's own work.
#   python3 bench/emf_vs_python.py [--cli build/release/bin/qelvo-cli] [--runs 7]
import os
import random
import sys

from bench_common import HERE, cli_path, cores, figure, load_average, paired, ratio_note, run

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
    # /bin/true with the same arguments: the start of any process given 100,000 arguments,
    # which both sides pay.
    floor = ["/bin/true"] + values
    before = load_average()
    wall, cpu = paired({"cli": ours, "python": python, "floor": floor}, runs, lean=True)
    print("%s K on %d values, medians of %d paired runs, outputs identical: %s; load average "
          "before %s, after %s (%d cores)"
          % (command, VALUES, runs, "yes" if same else "NO", before, load_average(), cores()))
    figure("  Python (reference/nist_k.py)", wall["python"], cpu["python"])
    figure("  qelvo-cli %s" % command, wall["cli"], cpu["cli"],
           ratio_note((wall["python"], cpu["python"]), (wall["cli"], cpu["cli"]), "Python", 20))
    figure("  /bin/true, the same arguments", wall["floor"], cpu["floor"])
    print("  beyond that start: qelvo-cli %.1f ms, Python %.1f ms wall: %.1fx"
          % ((wall["cli"] - wall["floor"]) * 1000, (wall["python"] - wall["floor"]) * 1000,
             (wall["python"] - wall["floor"]) / max(wall["cli"] - wall["floor"], 1e-6)))
