# bench_live_chart: the live window's CPU per sample with 3,600 points per series, offscreen
# and at one line a second of the real clock (bench/live_chart_xvfb.py: in Xvfb).
add_executable(bench_live_chart ${CMAKE_CURRENT_LIST_DIR}/live_chart_bench.cpp)
target_link_libraries(bench_live_chart PRIVATE qelvo_app_lib)
