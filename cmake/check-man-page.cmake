# SPDX-License-Identifier: MIT
# Fails when the manual page makes man or groff warn, or lacks one of the
# sections a user looks for.
#   cmake -DPAGE=<man/kalvano.1> [-DSECTIONS=...] -P cmake/check-man-page.cmake
execute_process(
    COMMAND man --warnings -E UTF-8 -l -Tutf8 -Z ${PAGE}
    OUTPUT_QUIET
    ERROR_VARIABLE warnings
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man ${PAGE} (exit ${result}):\n${warnings}")
endif()

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
# The sections the page must have: kalvano's by default, or those given as
# -DSECTIONS="NAME|SYNOPSIS|...".
if(DEFINED SECTIONS)
    string(REPLACE "|" ";" SECTIONS "${SECTIONS}")
else()
    set(SECTIONS NAME SYNOPSIS DESCRIPTION OPTIONS "SCREENS AND KEYS" "SOUND AND WAV OUTPUT" ENVIRONMENT FILES
        "EXIT STATUS")
endif()
foreach(section IN LISTS SECTIONS)
    list(FIND headings ".SH ${section}" found)
    if(found LESS 0)
        message(FATAL_ERROR "${PAGE} has no section ${section}")
    endif()
endforeach()
