#!/usr/bin/env python3
# Timed comparison: `qelvo-cli dump --csv` (and the plain form) against an independent numpy
# reader of the same hour files (reference/dump_numpy.py), 2,000,000 records in 556 hour
# files, whole processes with their output to /dev/null, medians of paired runs. The
# outputs are compared once through pipes. Prints the load average before and after.
#   python3 bench/dump_vs_numpy.py [--cli build/release/bin/qelvo-cli] [--runs 5] [--records N]
import os
import subprocess
import sys
import tempfile

from bench_common import (HERE, cli_path, cores, figure, load_average, paired,
                          python_with_numpy, ratio_note)

runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 5
records = int(sys.argv[sys.argv.index("--records") + 1]) if "--records" in sys.argv else 2_000_000
cli = cli_path(sys.argv)
python = python_with_numpy()

# The hour files, written by numpy (in the Python that has it): one record a second from
# 2024-01-31 00:00:00, 3600 to a file; channels 1 and 2 as the conversion stores them (tenths
# truncated and computed as k * 0.1, so a third of them carry binary noise such as
# 650.3000000000001), the reference junction a full-precision double, the high limit round.
WRITER = r"""
import os, sys
import numpy as np
folder, count = sys.argv[1], int(sys.argv[2])
rng = np.random.default_rng(13)
s = np.arange(count)
rec = np.zeros(count, dtype=[("t", "<f8"), ("h", "<f8"), ("c1", "<f8"), ("c2", "<f8"),
                             ("r", "<f8"), ("p", "V24")])
rec["t"] = 45322 + s // 86400 + (s % 86400) * 1000 / 86_400_000.0
rec["h"] = 1200.0
rec["c1"] = np.trunc((650.0 + 40.0 * np.sin(s / 900.0) + rng.uniform(-0.5, 0.5, count)) * 10) * 0.1 + 0.0
rec["c2"] = np.trunc((23.0 + rng.uniform(-0.2, 0.2, count)) * 10) * 0.1 + 0.0
rec["r"] = 24.5 + rng.uniform(-0.1, 0.1, count)
header = b"Kiln 3".ljust(81, b"\0") * 4 + b"\0" * (501 - 324)
for i, start in enumerate(range(0, count, 3600)):
    with open(os.path.join(folder, "%04d.TLG" % i), "wb") as f:
        f.write(header)
        f.write(rec[start:start + 3600].tobytes())
"""

with tempfile.TemporaryDirectory() as folder:
    subprocess.run([python, "-c", WRITER, folder, str(records)], check=True)
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    csv = [cli, "dump", "--csv"] + files
    plain = [cli, "dump"] + files
    numpy = [python, os.path.join(HERE, "reference", "dump_numpy.py")] + files
    same = (subprocess.run(csv, capture_output=True, check=True).stdout ==
            subprocess.run(numpy, capture_output=True, check=True).stdout)
    before = load_average()
    wall, cpu = paired({"csv": csv, "plain": plain, "numpy": numpy}, runs, lean=True)
    print("%d records in %d hour files, medians of %d paired runs, outputs identical: %s"
          % (records, len(files), runs, "yes" if same else "NO"))
    print("load average before %s, after %s (%d cores)" % (before, load_average(), cores()))
    numpy_figures = (wall["numpy"], cpu["numpy"])
    figure("numpy reader (reference/dump_numpy.py)", *numpy_figures)
    for name, what in (("csv", "qelvo-cli dump --csv"), ("plain", "qelvo-cli dump")):
        figure(what, wall[name], cpu[name],
               ratio_note(numpy_figures, (wall[name], cpu[name]), "numpy", 10))
