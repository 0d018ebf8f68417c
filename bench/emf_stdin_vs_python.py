#!/usr/bin/env python3
# Timed comparison: `qelvo-cli emf K -` and `temp K -` against two independent references
# of the same functions reading standard input: plain Python (reference/nist_k.py) and
# vectorised numpy (reference/nist_k_numpy.py), both run by the same Python (the one that
# has numpy). 1,000,000 values in a file given to each as standard input (four values a
# line), whole processes, medians of paired runs, output to /dev/null. The outputs are
# compared once through pipes. Prints the load average before and after.
#   python3 bench/emf_stdin_vs_python.py [--cli build/release/bin/qelvo-cli] [--runs 5]
import os
import platform
import random
import statistics
import subprocess
import sys
import tempfile
import time

from bench_common import HERE, cli_path, cores, figure, load_average, python_with_numpy, ratio_note

VALUES = 1_000_000
runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 5
cli = cli_path(sys.argv)
python = python_with_numpy()
plain = os.path.join(HERE, "reference", "nist_k.py")
vectorised = os.path.join(HERE, "reference", "nist_k_numpy.py")
rng = random.Random(13)


def spawn(command, input_path):
    """A whole process with `input_path` as its standard input and its output to
    /dev/null; its wall and CPU seconds."""
    argv = [os.fsencode(a) for a in command]
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, source.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, sink.fileno(), 1)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(command[:4]))
    return elapsed, usage.ru_utime + usage.ru_stime


def output(command, input_path):
    with open(input_path, "rb") as source:
        return subprocess.run(command, stdin=source, capture_output=True, check=True).stdout


print("references run by %s (Python %s); load average %s (%d cores)"
      % (python, platform.python_version() if python == sys.executable else
         subprocess.run([python, "-c", "import platform; print(platform.python_version())"],
                        capture_output=True, text=True).stdout.strip(), load_average(), cores()))
with tempfile.TemporaryDirectory() as folder:
    # The whole range of each function, a few values beyond it (the error lines).
    inputs = {
        "emf": ["%.3f" % rng.uniform(-280.0, 1380.0) for _ in range(VALUES)],
        "temp": ["%.5f" % rng.uniform(-6.0, 55.0) for _ in range(VALUES)],
    }
    for command, values in inputs.items():
        path = os.path.join(folder, command + ".txt")
        with open(path, "w") as f:
            for i in range(0, VALUES, 4):
                f.write(" ".join(values[i:i + 4]) + "\n")
        commands = {
            "cli": [cli, command, "K", "-"],
            "python": [python, plain, command, "K", "-"],
            "numpy": [python, vectorised, command, "K", "-"],
        }
        ours = output(commands["cli"], path)
        same = {name: output(argv, path) == ours for name, argv in commands.items() if name != "cli"}
        wall = {name: [] for name in commands}
        cpu = {name: [] for name in commands}
        before = load_average()
        for i in range(runs):
            order = list(commands.items())
            for name, argv in (order if i % 2 == 0 else order[::-1]):
                elapsed, used = spawn(argv, path)
                wall[name].append(elapsed)
                cpu[name].append(used)
        w = {n: statistics.median(v) for n, v in wall.items()}
        c = {n: statistics.median(v) for n, v in cpu.items()}
        print("%s K - on %d values from standard input, medians of %d paired runs, outputs "
              "identical: Python %s, numpy %s; load average before %s, after %s"
              % (command, VALUES, runs, "yes" if same["python"] else "NO",
                 "yes" if same["numpy"] else "NO", before, load_average()))
        figure("  Python (reference/nist_k.py)", w["python"], c["python"])
        figure("  numpy (reference/nist_k_numpy.py)", w["numpy"], c["numpy"])
        figure("  qelvo-cli %s K -" % command, w["cli"], c["cli"],
               ratio_note((w["python"], c["python"]), (w["cli"], c["cli"]), "Python", 20))
        print("%-44s %s" % ("", "(" + ratio_note((w["numpy"], c["numpy"]), (w["cli"], c["cli"]),
                                                 "numpy", 12) + ")"))
