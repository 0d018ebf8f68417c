# scripts/check_links.py against a copy of src/ and tools/ with one fault planted at a time: a
# module that includes one to its right, and one that includes a module it does not link.
set(copy ${WORK}/check_links_tree)
file(REMOVE_RECURSE ${copy})
file(COPY ${SOURCE}/src ${SOURCE}/tools DESTINATION ${copy})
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
file(COPY_FILE ${SOURCE}/src/record/log_format.h ${copy}/src/record/log_format.h)
file(APPEND ${copy}/src/publish/publish_texts.h "#include \"ui/grid_format.h\"\n")
execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT out MATCHES "ui/ is not left of publish/")
  message(FATAL_ERROR "publish including ui passed: ${rc} ${out}")
endif()
file(COPY_FILE ${SOURCE}/src/publish/publish_texts.h ${copy}/src/publish/publish_texts.h)
# Each fault against the direction, one at a time: the file it is planted in, the include and
# what the check must say. analysis/ stands between record/ and ui/ (the report and the history
# are read by qelvo-cli, which has no widget), and tools/ beside app/ at the right end,
# but without a widget: it includes nothing of ui/.
set(faults
  "src/analysis/report/report_page.cpp|ui/line_chart.h|src/analysis/report/report_page.cpp includes ui/line_chart.h: ui/ is not left of analysis/"
  "src/analysis/history/history_range.h|publish/publish_texts.h|includes publish/publish_texts.h: publish/ is not left of analysis/"
  "src/record/log_store.cpp|analysis/history/history_range.h|src/record/log_store.cpp includes analysis/history/history_range.h: analysis/ is not left of record/"
  "tools/cli/cmd_report.cpp|ui/history_view.h|tools/cli/cmd_report.cpp includes ui/history_view.h: tools/ has no widget and includes no ui/"
  "tools/cli/cmd_stats.cpp|app/main_window.h|tools/cli/cmd_stats.cpp includes app/main_window.h: app/ is not left of tools/"
  "src/app/main_window.h|cli/cli.h|src/app/main_window.h includes cli/cli.h: tools/ is not left of app/")
foreach(fault ${faults})
  string(REPLACE "|" ";" parts "${fault}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  file(APPEND ${copy}/${file} "#include \"${header}\"\n")
  execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  list(GET parts 2 expected)
  string(FIND "${out}" "${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${file} including ${header} passed: ${rc} ${out}")
  endif()
  file(COPY_FILE ${SOURCE}/${file} ${copy}/${file})
  execute_process(COMMAND python3 ${SOURCE}/scripts/check_links.py ${copy}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the copy fails with ${file} restored: ${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${copy})
