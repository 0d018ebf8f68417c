# bench_convert: one acquisition line converted, and each type's reference and inverse
# function.
add_executable(bench_convert ${CMAKE_CURRENT_LIST_DIR}/bench_convert.cpp)
target_link_libraries(bench_convert PRIVATE qelvo_convert benchmark::benchmark)
