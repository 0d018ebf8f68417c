# publish.conf as the recorders read it.
qelvo_add_fuzzer(fuzz_publish_config SOURCES fuzz_publish_config.cpp LIBS qelvo_publish)
