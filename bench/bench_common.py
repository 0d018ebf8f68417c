# Shared by the timed scripts under bench/: where qelvo-cli is, paired timing of whole
# processes, and the printed figures.
import os
import resource
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HERE = os.path.dirname(os.path.abspath(__file__))


def cli_path(argv):
    for i, arg in enumerate(argv):
        if arg == "--cli" and i + 1 < len(argv):
            return argv[i + 1]
    return os.path.join(ROOT, "build", "release", "bin", "qelvo-cli")


def run(command):
    """Runs a whole process; its stdout, wall seconds and CPU seconds (user + system)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = process.communicate()
    elapsed = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command[:4]),
                                          err.decode(errors="replace")))
    return out, elapsed


def spawn(command):
    """Runs a whole process with its output to /dev/null, started with posix_spawn
    from arguments encoded beforehand: with 100,000 arguments Python's subprocess module
    alone takes about 30 ms, which belongs to neither side. Its wall and CPU seconds."""
    argv = [os.fsencode(a) for a in command]
    with open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, sink.fileno(), 1)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(command[:4]))
    return elapsed, usage.ru_utime + usage.ru_stime


def paired(commands, runs, lean=False):
    """Runs the commands in turn `runs` times; the median wall seconds of each and the
    median CPU seconds (user + system) of each. `lean`: started by spawn() (output to
    /dev/null), else through subprocess with the output read by this process."""
    wall = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    for i in range(runs):
        order = list(commands.items())
        if i % 2:
            order.reverse()
        for name, command in order:
            if lean:
                elapsed, used = spawn(command)
                wall[name].append(elapsed)
                cpu[name].append(used)
                continue
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            wall[name].append(run(command)[1])
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu[name].append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return ({name: statistics.median(v) for name, v in wall.items()},
            {name: statistics.median(v) for name, v in cpu.items()})


def load_average():
    """The machine's load averages over 1, 5 and 15 minutes (/proc/loadavg), as a text: every
    figure is printed with the load it was measured under."""
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def cores():
    return os.cpu_count() or 1


def figure(what, wall, cpu, goal=""):
    print("%-44s %9.1f ms wall %9.1f ms CPU%s"
          % (what, wall * 1000.0, cpu * 1000.0, "   (" + goal + ")" if goal else ""))


def ratio_note(reference, ours, name, goal):
    return "%.1fx faster than %s by wall time, %.1fx by CPU; goal >= %dx" % (
        reference[0] / ours[0], name, reference[1] / ours[1], goal)


def python_with_numpy():
    """This Python when it has numpy, else the system's (Debian's python3-numpy)."""
    for python in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([python, "-c", "import numpy"], capture_output=True).returncode == 0:
            return python
    sys.exit("numpy is missing: install python3-numpy (scripts/setup.sh)")
