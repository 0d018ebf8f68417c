# The history loader and the text export over arbitrary hour files.
qelvo_add_fuzzer(fuzz_history SOURCES fuzz_history.cpp LIBS qelvo_history)
# The hour number of a file name in a day folder.
qelvo_add_fuzzer(fuzz_hour_file_name SOURCES fuzz_hour_file_name.cpp LIBS qelvo_history)
# The overview's streamed, thinned reading of hour files.
qelvo_add_fuzzer(fuzz_overview SOURCES fuzz_overview.cpp LIBS qelvo_history)
