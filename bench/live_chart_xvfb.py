#!/usr/bin/env python3
"""The live window in a real X window: starts Xvfb on a free display, runs
bench_live_chart --realtime SECONDS there on Qt's xcb platform (one logger line a second
of the real clock with 3,600 points per series) and prints its figures: the window
process's CPU over that time as a share of one core, and the X server's.

    python3 bench/live_chart_xvfb.py [--seconds N] [--six] [--bench PATH]

With --six all six channels are shown (six series of 3,600 points, six grid columns).

Needs Xvfb (Debian package xvfb, installed by scripts/setup.sh); says so and ends when it
is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--six", action="store_true", help="all six channels shown")
    parser.add_argument("--bench",
                        default=os.path.join(ROOT, "build", "release", "bin", "bench_live_chart"))
    args = parser.parse_args()
    if shutil.which("Xvfb") is None:
        sys.exit("Xvfb is missing (apt-get install xvfb): nothing measured")
    if not os.access(args.bench, os.X_OK):
        sys.exit("%s is missing: cmake --build build/release --target bench_live_chart" %
                 args.bench)

    # Xvfb picks a free display and writes its number to the pipe once it accepts clients.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
         "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            sys.exit("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
                   QELVO_BENCH_XSERVER_PID=str(server.pid))
        result = subprocess.run([args.bench, "--realtime", str(args.seconds)] + (["--six"] if args.six else []), env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        sys.stdout.write(result.stdout)
        if result.returncode != 0:
            sys.exit("bench_live_chart failed (%d)" % result.returncode)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
