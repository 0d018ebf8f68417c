# The alarm check's state machine and the limit edits' rules under arbitrary input.
qelvo_add_fuzzer(fuzz_alarm SOURCES fuzz_alarm.cpp LIBS qelvo_alarm)
