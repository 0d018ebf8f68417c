#!/usr/bin/env python3
# Timed comparison: `qelvo-cli dump` (CSV and plain) against a numpy script that reads the
# same hour files (reference/dump_numpy.py), 200,000 records in 56 hour files, whole
# processes, medians of paired runs. Prints both figures and the ratio.
#   python3 bench/dump_vs_numpy.py [--cli build/release/bin/qelvo-cli] [--runs 7]
import math
import os
import random
import struct
import sys
import tempfile

from bench_common import HERE, cli_path, figure, paired, python_with_numpy, ratio_note, run

RECORDS = 200_000
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 7
cli = cli_path(sys.argv)

with tempfile.TemporaryDirectory() as folder:
    # One record a second from 2024-01-31 00:00:00, 3600 to an hour file; values as the
    # conversion leaves them (full-precision doubles), the high limit a round number.
    rng = random.Random(13)
    first_day = 45322  # 2024-01-31
    files = []
    header = b"Kiln 3".ljust(81, b"\0") * 4 + b"\0" * (501 - 324)
    for start in range(0, RECORDS, 3600):
        path = os.path.join(folder, "%03d.TLG" % len(files))
        with open(path, "wb") as f:
            f.write(header)
            for s in range(start, min(start + 3600, RECORDS)):
                t = first_day + s // 86400 + (s % 86400) * 1000 / 86_400_000.0
                ch1 = 650.0 + 40.0 * math.sin(s / 900.0) + rng.uniform(-0.5, 0.5)
                ch2 = 23.0 + rng.uniform(-0.2, 0.2)
                f.write(struct.pack("<5d24x", t, 1200.0, ch1, ch2, 24.5 + rng.uniform(-0.1, 0.1)))
        files.append(path)

    csv = [cli, "dump", "--csv"] + files
    plain = [cli, "dump"] + files
    numpy = [python_with_numpy(), os.path.join(HERE, "reference", "dump_numpy.py")] + files
    same = run(csv)[0] == run(numpy)[0]
    wall, cpu = paired({"csv": csv, "plain": plain, "numpy": numpy}, runs)
    print("%d records in %d hour files, medians of %d paired runs, outputs identical: %s"
          % (RECORDS, len(files), runs, "yes" if same else "NO"))
    numpy_figures = (wall["numpy"], cpu["numpy"])
    figure("numpy script (reference/dump_numpy.py)", *numpy_figures)
    for name, what in (("csv", "qelvo-cli dump --csv"), ("plain", "qelvo-cli dump")):
        figure(what, wall[name], cpu[name],
               ratio_note(numpy_figures, (wall[name], cpu[name]), "numpy", 3))
