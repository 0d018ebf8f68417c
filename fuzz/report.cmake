# The report's reading of the event logs: any bytes as a day's event log.
qelvo_add_fuzzer(fuzz_alarm_events SOURCES fuzz_alarm_events.cpp LIBS qelvo_report_content)
