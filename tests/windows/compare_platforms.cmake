# cmake -DCHECK=classes|phrase|state -DWINE=<wine> -DWINDOWS_HOST=<quilm-host.exe>
#       -DWINDOWS_BUNDLE=<dir> -DLINUX_HOST=<quilm-host> -DLINUX_BUNDLE=<dir> -DWORK_DIR=<dir>
#       -P compare_platforms.cmake
# Runs our host on Linux and, under Wine, on Windows, and fails unless both give the same:
#   classes  the factory's listing, identifiers in their registry form included
#   phrase   the phrase's WAV file, byte for byte, at two rates and block sizes
#   state    a state saved on one platform is taken by the other and saved again unchanged;
#            an empty one or one that is no state is refused on both
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# host_command(<linux|windows> <variable>): the platform's host on the platform's bundle.
function(host_command platform variable)
  if(platform STREQUAL "windows")
    set(${variable} ${WINE} ${WINDOWS_HOST} ${WINDOWS_BUNDLE} PARENT_SCOPE)
  else()
    set(${variable} ${LINUX_HOST} ${LINUX_BUNDLE} PARENT_SCOPE)
  endif()
endfunction()

# run(<linux|windows> <output variable> args...): the host with these arguments; fails the
# check when it exits other than 0.
function(run platform out)
  host_command(${platform} command)
  execute_process(COMMAND ${command} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${platform} host failed (${status}): ${command} ${ARGN}\n${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_same_files first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${first} and ${second} differ")
  endif()
endfunction()

if(CHECK STREQUAL "classes")
  run(linux linux_listing)
  run(windows windows_listing)
  string(REPLACE "\r\n" "\n" windows_listing "${windows_listing}")
  if(NOT linux_listing MATCHES "class 1: ")
    message(FATAL_ERROR "the Linux host listed no second class:\n${linux_listing}")
  endif()
  if(NOT windows_listing STREQUAL linux_listing)
    message(FATAL_ERROR "Linux lists:\n${linux_listing}\nWindows lists:\n${windows_listing}")
  endif()

elseif(CHECK STREQUAL "phrase")
  # An odd rate and block size, so that blocks do not line up with the notes, and the defaults.
  foreach(config "44100;300" "48000;512")
    list(GET config 0 rate)
    list(GET config 1 block)
    foreach(platform linux windows)
      run(${platform} ignored --phrase --rate ${rate} --block ${block} --out ${platform}-${rate}.wav)
    endforeach()
    file(SIZE ${WORK_DIR}/linux-${rate}.wav bytes)
    if(bytes LESS 1000000)
      message(FATAL_ERROR "linux-${rate}.wav holds only ${bytes} bytes")
    endif()
    expect_same_files(${WORK_DIR}/linux-${rate}.wav ${WORK_DIR}/windows-${rate}.wav)
  endforeach()

elseif(CHECK STREQUAL "state")
  # The state after the phrase differs from the defaults in four of its six values.
  run(linux ignored --phrase --out linux.wav --state-out linux.state)
  run(windows ignored --phrase --out windows.wav --state-out windows.state)
  file(SIZE ${WORK_DIR}/linux.state bytes)
  if(NOT bytes EQUAL 56)
    message(FATAL_ERROR "linux.state holds ${bytes} bytes, not 56")
  endif()
  expect_same_files(${WORK_DIR}/linux.state ${WORK_DIR}/windows.state)

  run(windows ignored --state-in linux.state --state-out windows-read.state)
  expect_same_files(${WORK_DIR}/linux.state ${WORK_DIR}/windows-read.state)
  run(linux ignored --state-in windows.state --state-out linux-read.state)
  expect_same_files(${WORK_DIR}/windows.state ${WORK_DIR}/linux-read.state)

  # Neither platform takes an empty stream or one that is not a state (a WAV file's bytes).
  file(WRITE ${WORK_DIR}/empty.state "")
  foreach(platform linux windows)
    host_command(${platform} command)
    foreach(bad empty.state linux.wav)
      execute_process(COMMAND ${command} --state-in ${bad} WORKING_DIRECTORY ${WORK_DIR}
        OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
      if(status EQUAL 0 OR NOT errors MATCHES "refused the state")
        message(FATAL_ERROR "the ${platform} host took ${bad} (${status}): ${errors}")
      endif()
    endforeach()
  endforeach()
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
