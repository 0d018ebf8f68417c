# The logger link's decoders, line assembler and reply framer.
qelvo_add_fuzzer(fuzz_reply_decoder SOURCES fuzz_reply_decoder.cpp LIBS qelvo_link)
qelvo_add_fuzzer(fuzz_line_decoder SOURCES fuzz_line_decoder.cpp LIBS qelvo_link)
qelvo_add_fuzzer(fuzz_line_assembler SOURCES fuzz_line_assembler.cpp LIBS qelvo_link)
qelvo_add_fuzzer(fuzz_reply_framer SOURCES fuzz_reply_framer.cpp LIBS qelvo_link)
# The port map file as the serial ports load it.
qelvo_add_fuzzer(fuzz_port_map SOURCES fuzz_port_map.cpp LIBS qelvo_link)
