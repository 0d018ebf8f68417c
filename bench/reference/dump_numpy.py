#!/usr/bin/env python3
# Independent reference for bench/dump_vs_numpy.py: hour log files to the CSV of
# `qelvo-cli dump --csv`, as a numpy user would read them: np.fromfile with a structured
# dtype of the 64-byte records after the 501-byte header (five little-endian doubles and 24
# spare bytes), the times as numpy date-times, the numbers by repr (the shortest text that
# reads back, whole numbers without ".0"), the rows joined in one piece per file.
import sys

import numpy as np

RECORD = np.dtype([("time", "<f8"), ("high_limit", "<f8"), ("channel1", "<f8"),
                   ("channel2", "<f8"), ("reference", "<f8"), ("spare", "V24")])
EPOCH = np.datetime64("1899-12-30T00:00:00.000", "ms")  # day 0 of the stored date-times


def shortest(column):
    return [text[:-2] if text.endswith(".0") else text for text in map(repr, column.tolist())]


out = sys.stdout
out.write("time,high_limit,channel1,channel2,reference\r\n")
for path in sys.argv[1:]:
    records = np.fromfile(path, dtype=RECORD, offset=501)
    days = np.floor(records["time"])
    ms = np.rint((records["time"] - days) * 86_400_000).astype(np.int64)
    stamps = EPOCH + days.astype("timedelta64[D]") + ms.astype("timedelta64[ms]")
    columns = [np.datetime_as_string(stamps, unit="ms").tolist()]
    columns += [shortest(records[name]) for name in RECORD.names[1:5]]
    out.write("".join(",".join(row) + "\r\n" for row in zip(*columns)))
