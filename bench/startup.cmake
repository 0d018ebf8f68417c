# bench_startup: start-up to a shown window, first run and normal run (a timed tool).
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(bench_startup PRIVATE qelvo_app_lib)
