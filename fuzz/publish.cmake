# publish.conf as the recorders read it.
qelvo_add_fuzzer(fuzz_publish_config SOURCES fuzz_publish_config.cpp LIBS qelvo_publish)
# A status another client retained on a logger's topics, as the publisher reads it.
qelvo_add_fuzzer(fuzz_publisher_status SOURCES fuzz_publisher_status.cpp LIBS qelvo_publish)
# Messages on the broker as the fleet view reads them.
qelvo_add_fuzzer(fuzz_fleet_model SOURCES fuzz_fleet_model.cpp LIBS qelvo_publish)
# A sample payload as the archive and the fleet view read it.
qelvo_add_fuzzer(fuzz_sample_payload SOURCES fuzz_sample_payload.cpp LIBS qelvo_publish qelvo_record)
# publish.cursor, the store-and-forward cursor in the data folder, as the publisher reads it.
qelvo_add_fuzzer(fuzz_publish_cursor SOURCES fuzz_publish_cursor.cpp LIBS qelvo_publish)
