# qelvo-cli on its own: emf and temp answer without the commands module (they load no Qt
# library), and any other command says which module is missing instead of failing silently.
file(REMOVE_RECURSE ${WORK}/alone)
file(MAKE_DIRECTORY ${WORK}/alone)
file(COPY ${CLI} DESTINATION ${WORK}/alone)
get_filename_component(name ${CLI} NAME)
set(alone ${WORK}/alone/${name})

execute_process(COMMAND ${alone} temp K 4.0962 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "99.968122\n")
  message(FATAL_ERROR "temp without the module: exit ${rc}, \"${out}\" ${err}")
endif()

execute_process(COMMAND ldd ${CLI} OUTPUT_VARIABLE libraries RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR libraries MATCHES "libQt6")
  message(FATAL_ERROR "qelvo-cli itself links Qt:\n${libraries}")
endif()

execute_process(COMMAND ${alone} settings OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "qelvo-cli: cannot load qelvo-cli-commands.so")
  message(FATAL_ERROR "settings without the module: exit ${rc}, \"${err}\"")
endif()
