# bench_seal: sealing's cost per sample, and qelvo-cli verify of a week of sealed hour files.
add_executable(bench_seal ${CMAKE_CURRENT_LIST_DIR}/seal_bench.cpp)
target_link_libraries(bench_seal PRIVATE qelvo_record)
add_dependencies(bench_seal qelvo-cli)
