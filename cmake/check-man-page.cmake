# SPDX-License-Identifier: MIT
# Fails when a manual page makes man or groff warn, lacks one of the sections a
# user looks for, or does not name the other pages of its folder under SEE ALSO.
#   cmake -DPAGE=<man/kalvano.1> -P cmake/check-man-page.cmake
execute_process(
    COMMAND man --warnings -E UTF-8 -l -Tutf8 -Z ${PAGE}
    OUTPUT_QUIET
    ERROR_VARIABLE warnings
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man ${PAGE} (exit ${result}):\n${warnings}")
endif()

get_filename_component(name ${PAGE} NAME)
set(sections NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO")
if(name STREQUAL "kalvano.1")
    list(APPEND sections OPTIONS "SCREENS AND KEYS" "SOUND AND WAV OUTPUT" ENVIRONMENT FILES)
endif()
file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
foreach(section ${sections})
    list(FIND headings ".SH ${section}" found)
    if(found LESS 0)
        message(FATAL_ERROR "${PAGE} has no section ${section}")
    endif()
endforeach()

# SEE ALSO: every other program of the package, by its page.
file(READ ${PAGE} text)
string(REGEX REPLACE "^.*\n\\.SH SEE ALSO\n" "" see_also "${text}")
string(REGEX REPLACE "\n\\.SH .*$" "" see_also "${see_also}")
get_filename_component(folder ${PAGE} DIRECTORY)
file(GLOB pages ${folder}/*.1)
foreach(other ${pages})
    get_filename_component(other_name ${other} NAME_WE)
    string(REPLACE "-" "\\-" escaped ${other_name})
    if(NOT other_name STREQUAL "" AND NOT "${other_name}.1" STREQUAL name)
        string(FIND "${see_also}" ".BR ${escaped} (1)" at)
        if(at LESS 0)
            message(FATAL_ERROR "${PAGE}: SEE ALSO does not name ${other_name}(1)")
        endif()
    endif()
endforeach()
