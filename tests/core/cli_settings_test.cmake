# qelvo-cli settings prints both records of a real file and fails cleanly on a missing one.
execute_process(COMMAND ${CLI} settings ${DATA}/settings_cp949.dat
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "settings exited ${rc}: ${err}")
endif()
foreach(expected
    "0.PortIndex=3\n" "0.RangeMv[1]=19.5313\n" "0.LowAlarm[6]=-1e-05\n" "0.HighAlarm[6]=1e+20\n"
    "0.ChannelTitle[1]=가나다라마바사아자차\n" "0.DataFolder=D:\\\\실험\\\\Data\n"
    "0.JobTitle=가마 3호 시험\n" "1.RecordIndex=1\n" "1.JobTitle=spare\n" "1.RelayDelayMin=0\n")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing line ${expected} in:\n${out}")
  endif()
endforeach()
execute_process(COMMAND ${CLI} settings ${DATA}/no-such-file.dat
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no such file")
  message(FATAL_ERROR "missing file: exit ${rc}, ${err}")
endif()
