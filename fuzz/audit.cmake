# The audit trail as it comes from disk: chained lines, escaped fields, a torn or edited line.
qelvo_add_fuzzer(fuzz_audit_trail SOURCES fuzz_audit_trail.cpp LIBS qelvo_record)
