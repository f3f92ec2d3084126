# cmake -DOBJDUMP=<objdump> -DLIBRARY=<module.dll> -P check_dll.cmake
# Fails unless the DLL's export table names exactly GetPluginFactory, InitDll and ExitDll
# (plain names, no decoration) and the DLL imports no DLL of the compiler's runtime
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll): those are linked in statically.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE _headers RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()

# The export names follow "[Ordinal/Name Pointer] Table" as "\t[   0] Name" lines, up to the
# first blank line.
string(FIND "${_headers}" "[Ordinal/Name Pointer] Table" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} has no export name table")
endif()
string(SUBSTRING "${_headers}" ${_at} -1 _table)
string(REGEX MATCH "Table\n([^\n]+\n)*" _table "${_table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" _entries "${_table}")
set(_names)
foreach(_entry ${_entries})
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" _name "${_entry}")
  list(APPEND _names ${_name})
endforeach()
list(SORT _names)
set(_expected ExitDll GetPluginFactory InitDll)
if(NOT _names STREQUAL _expected)
  message(FATAL_ERROR "exported: ${_names}\nexpected: ${_expected}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" _imports "${_headers}")
string(REPLACE "DLL Name: " "" _imports "${_imports}")
foreach(_import ${_imports})
  if(_import MATCHES "^lib")
    message(FATAL_ERROR "${LIBRARY} needs ${_import}; the runtime must be linked statically")
  endif()
endforeach()
message(STATUS "exported: ${_names}; imports: ${_imports}")
