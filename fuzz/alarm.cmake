# The alarm check's state machine and the limit edits' rules under arbitrary input.
qelvo_add_fuzzer(fuzz_alarm SOURCES fuzz_alarm.cpp LIBS qelvo_alarm)
# The event log's line for any value and limit, and the torn end cut before the next entry.
qelvo_add_fuzzer(fuzz_event_log SOURCES fuzz_event_log.cpp LIBS qelvo_alarm)
