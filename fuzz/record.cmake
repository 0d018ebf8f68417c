# Hour log files as they come from disk: header, whole records and a torn tail.
qelvo_add_fuzzer(fuzz_log_reader SOURCES fuzz_log_reader.cpp LIBS qelvo_record)
# The seal ledger beside the hour files, and the broker's seals (seals.jsonl).
qelvo_add_fuzzer(fuzz_seal_ledger SOURCES fuzz_seal_ledger.cpp LIBS qelvo_record)
