# scripts/check_links.py against a copy of src/ with one fault planted at a time: a module that
# includes one to its right, and one that includes a module it does not link.
set(copy ${WORK}/check_links_tree)
file(REMOVE_RECURSE ${copy})
file(COPY ${SOURCE}/src DESTINATION ${copy})
execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the untouched copy fails: ${out}")
endif()
# record/ including a header of ui/ (to its right).
file(APPEND ${copy}/src/record/log_format.h "#include \"ui/grid_format.h\"\n")
execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT out MATCHES "src/record/log_format.h includes ui/grid_format.h: ui/ is not left of record/")
  message(FATAL_ERROR "an include against the direction passed: ${rc} ${out}")
endif()
# ui/ and publish/ stand side by side.
file(COPY ${SOURCE}/src/record/log_format.h DESTINATION ${copy}/src/record)
file(APPEND ${copy}/src/publish/publish_texts.h "#include \"ui/grid_format.h\"\n")
execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT out MATCHES "ui/ is not left of publish/")
  message(FATAL_ERROR "publish including ui passed: ${rc} ${out}")
endif()
file(REMOVE_RECURSE ${copy})
