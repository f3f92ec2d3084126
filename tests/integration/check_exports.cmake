# cmake -DNM=<nm> -DLIBRARY=<module> -P check_exports.cmake
# Fails unless the module's dynamic symbol table defines exactly the three entry points.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE _table RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" _lines "${_table}")
set(_names)
foreach(_line ${_lines})
  # "<address> <type> <name>"
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" _name "${_line}")
  list(APPEND _names ${_name})
endforeach()
list(SORT _names)
set(_expected GetPluginFactory ModuleEntry ModuleExit)
if(NOT _names STREQUAL _expected)
  message(FATAL_ERROR "exported: ${_names}\nexpected: ${_expected}")
endif()
message(STATUS "exported: ${_names}")
