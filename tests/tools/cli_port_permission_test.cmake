# qelvo-cli probe and record on a device this user may not open: exit 1 and a message that
# names the dialout group. Run as root, the probe runs as the user nobody, to whom the device is closed.
set(dir ${WORK}/permission)
file(REMOVE_RECURSE ${dir} ${data} ${bin})
file(MAKE_DIRECTORY ${dir})
set(device ${dir}/ttyS-of-group-dialout)
file(WRITE ${device} "")
file(CHMOD ${device} PERMISSIONS OWNER_READ)  # closed to everyone else, not writable by us
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_user)
if(uid STREQUAL "0")
  find_program(SETPRIV setpriv)
  if(NOT SETPRIV)
    message(FATAL_ERROR "running as root needs setpriv (util-linux) to run as another user")
  endif()
  set(as_user ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
  file(CHMOD ${device} PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
# The data folder must be usable by that user whatever the modes of the build folder's
# parents (a clone in a private temporary folder): the recorder checks it before the port.
execute_process(COMMAND mktemp -d /tmp/qelvo-permission-XXXXXX OUTPUT_VARIABLE data
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(CHMOD ${data} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
     GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
# The programs too: qelvo-cli and the module it loads, where that user can read them.
execute_process(COMMAND mktemp -d /tmp/qelvo-permission-bin-XXXXXX OUTPUT_VARIABLE bin
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(CHMOD ${bin} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
file(COPY ${CLI} ${MODULE} DESTINATION ${bin})
get_filename_component(cli_name ${CLI} NAME)
foreach(command "probe" "record;--data;${data};--samples;1")
  execute_process(COMMAND ${as_user} ${bin}/${cli_name} ${command} ${device}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 1)
    file(REMOVE_RECURSE ${dir} ${data} ${bin})
    message(FATAL_ERROR "${command} exited ${rc}, expected 1:\n${err}")
  endif()
  # The settings' language: English for probe, Korean for record with the defaults.
  if(NOT err MATCHES "(No permission to open|권한이 없습니다)[^\n]*dialout")
    file(REMOVE_RECURSE ${dir} ${data} ${bin})
    message(FATAL_ERROR "${command} did not name the dialout group:\n${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${dir} ${data} ${bin})
