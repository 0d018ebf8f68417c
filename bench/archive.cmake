# The archive under a fleet of publishers on a loopback broker: its share of one core.
add_executable(bench_archive archive_bench.cpp)
target_link_libraries(bench_archive PRIVATE qelvo_publish qelvo_record PkgConfig::MOSQUITTO)
target_include_directories(bench_archive PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(bench_archive qelvo-cli)
