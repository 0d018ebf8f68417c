# Publishing to MQTT: what a sample costs with a publisher attached, and a full queue's memory.
add_executable(bench_publish publish_bench.cpp)
target_link_libraries(bench_publish PRIVATE qelvo_publish qelvo_record PkgConfig::MOSQUITTO)
target_include_directories(bench_publish PRIVATE ${CMAKE_SOURCE_DIR}/tests)
