# cmake -DXVFB_RUN=<xvfb-run> -DWINE=<wine> -DPROGRAM=<test.exe> -DREPORT=<file.xml>
#       -P run_on_own_desktop.cmake
# Runs a GoogleTest program that opens windows under Wine, on an X display of its own (Xvfb) and
# on a Wine desktop of its own. The prefix's default desktop is shared with the other Wine tests,
# which may have started it without a display (then no window can be made on it), and would lose
# it when this test's display goes. Wine's explorer, which runs the program on its own desktop,
# does not pass the program's exit status on: the program's report tells instead.
file(REMOVE ${REPORT})
# The report by its bare name in the working folder: the program takes "/..." for a path on its
# current drive.
get_filename_component(report_folder ${REPORT} DIRECTORY)
get_filename_component(report_name ${REPORT} NAME)
execute_process(COMMAND ${XVFB_RUN} -a ${WINE} explorer /desktop=EditorTests,1024x768 ${PROGRAM}
                        --gtest_output=xml:${report_name}
                WORKING_DIRECTORY ${report_folder})
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "${PROGRAM} ended without its report (it crashed, or found no X display)")
endif()
file(READ ${REPORT} report)
string(REGEX MATCH "<testsuites tests=\"([0-9]+)\" failures=\"([0-9]+)\" disabled=\"[0-9]+\" errors=\"([0-9]+)\""
       counts "${report}")
if(NOT counts OR CMAKE_MATCH_1 EQUAL 0 OR NOT CMAKE_MATCH_2 EQUAL 0 OR NOT CMAKE_MATCH_3 EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: ${counts}")
endif()
