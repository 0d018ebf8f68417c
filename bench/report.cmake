# bench_report: the report (PDF) of a stored range of 10,000 records, gathered and written.
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
target_link_libraries(bench_report PRIVATE qelvo_report)
# bench_report_events: peak memory and time of reading a range's large event logs.
add_executable(bench_report_events ${CMAKE_CURRENT_LIST_DIR}/report_events_bench.cpp)
target_link_libraries(bench_report_events PRIVATE qelvo_report_content)
