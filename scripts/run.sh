#!/usr/bin/env bash
# Sets up the machine, builds the release build and starts the application beside the
# simulated logger: the simulator opens a pseudo-terminal and COM1 is mapped to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
# Only what the demo runs: the window, the command line and the simulated logger.
cmake --build --preset release -j "$(nproc)" --target qelvo qelvo-cli qelvo-logger-sim

bin=build/release/bin
sim_pid=
if [ -x "$bin/qelvo-logger-sim" ]; then
  # The simulator prints its device path first and writes the COM1 entry of the port map.
  "$bin/qelvo-logger-sim" --port-map "$bin/ports.conf" --port COM1 "$@" > "$bin/sim.out" 2> "$bin/sim.log" &
  sim_pid=$!
  for _ in $(seq 50); do [ -s "$bin/sim.out" ] && break; sleep 0.1; done
  echo "Simulated logger on $(head -n 1 "$bin/sim.out") (COM1); its log: $bin/sim.log"
fi
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true' EXIT
"$bin/qelvo"
