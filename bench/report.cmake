# bench_report: the report (PDF) of a stored range of 10,000 records, gathered and written.
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
target_link_libraries(bench_report PRIVATE qelvo_report)
