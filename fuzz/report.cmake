# The report's reading of the event logs: any bytes as a day's event log.
if(NOT TARGET qelvo_history)
  add_subdirectory(${CMAKE_SOURCE_DIR}/src/ui/history ${CMAKE_BINARY_DIR}/src/ui/history)
endif()
add_subdirectory(${CMAKE_SOURCE_DIR}/src/ui/report ${CMAKE_BINARY_DIR}/src/ui/report)
qelvo_add_fuzzer(fuzz_alarm_events SOURCES fuzz_alarm_events.cpp LIBS qelvo_report_content)
