# The recording: one sample in the window and headless, the idle window, a 24-hour run.
add_executable(bench_recording record_bench.cpp)
target_link_libraries(bench_recording PRIVATE qelvo_app_lib)
