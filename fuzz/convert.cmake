# Any line, record and window inputs through the channel conversion and its inverse.
qelvo_add_fuzzer(fuzz_convert SOURCES fuzz_convert.cpp LIBS qelvo_convert)
qelvo_add_fuzzer(fuzz_number_text SOURCES fuzz_number_text.cpp LIBS qelvo_number_text)
