# bench_analysis: statistics and CSV export of 10,000 records, and the decimation of a week
# of one-second samples to a chart's columns, the statistics of a week of hour files and its
# export as a CSV table and a workbook (Google Benchmark).
add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp)
target_link_libraries(bench_analysis PRIVATE qelvo_record qelvo_workbook qelvo_history benchmark::benchmark)
