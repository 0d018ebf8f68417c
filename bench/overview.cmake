# bench_overview: the Chart menu's Overview of a week of one-second samples in the main
# window, cold and warm page cache, and its zoom and pan re-render (prints, never asserts).
add_executable(bench_overview ${CMAKE_CURRENT_LIST_DIR}/overview_bench.cpp)
target_link_libraries(bench_overview PRIVATE qelvo_app_lib)
