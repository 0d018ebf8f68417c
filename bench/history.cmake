# bench_history: timed figures of the history draw and the exports (prints, never asserts).
add_executable(bench_history history_bench.cpp)
target_link_libraries(bench_history PRIVATE qelvo_history)
target_sources(bench_history PRIVATE history_window_bench.cpp)
target_link_libraries(bench_history PRIVATE qelvo_app_lib)
target_compile_definitions(bench_history PRIVATE QELVO_BENCH_WINDOW=1)
