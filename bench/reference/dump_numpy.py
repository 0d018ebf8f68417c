#!/usr/bin/env python3
# Reference reader for bench/dump_vs_numpy.py: hour log files to the CSV of
# `qelvo-cli dump --csv`, with numpy (header 501 bytes, then 64-byte records of 5 doubles).
import sys
import numpy as np

RECORD = np.dtype([("t", "<f8"), ("high", "<f8"), ("ch1", "<f8"), ("ch2", "<f8"),
                   ("ref", "<f8"), ("pad", "V24")])
out = ["time,high_limit,channel1,channel2,reference\r\n"]
for path in sys.argv[1:]:
    data = open(path, "rb").read()[501:]
    r = np.frombuffer(data, RECORD, count=len(data) // 64)
    days = np.floor(r["t"])
    ms = np.rint((r["t"] - days) * 86400000).astype("int64")
    stamp = np.datetime64("1899-12-30", "ms") + days.astype("timedelta64[D]") + ms.astype("timedelta64[ms]")
    times = np.datetime_as_string(stamp, unit="ms")
    num = lambda column: [repr(v).removesuffix(".0") for v in column.tolist()]
    rows = zip(times.tolist(), num(r["high"]), num(r["ch1"]), num(r["ch2"]), num(r["ref"]))
    out.extend(",".join(row) + "\r\n" for row in rows)
sys.stdout.write("".join(out))
