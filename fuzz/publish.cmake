# publish.conf as the recorders read it.
qelvo_add_fuzzer(fuzz_publish_config SOURCES fuzz_publish_config.cpp LIBS qelvo_publish)
# A status another client retained on a logger's topics, as the publisher reads it.
qelvo_add_fuzzer(fuzz_publisher_status SOURCES fuzz_publisher_status.cpp LIBS qelvo_publish)
# publish.cursor, the store-and-forward cursor in the data folder, as the publisher reads it.
qelvo_add_fuzzer(fuzz_publish_cursor SOURCES fuzz_publish_cursor.cpp LIBS qelvo_publish)
