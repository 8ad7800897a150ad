# SPDX-License-Identifier: MIT
# Fails when a file of src/ includes a header of a layer above its own, or when a
# file outside src/platform/ includes a system header of the terminal, the
# serial line or the process (those belong to the platform layer).
#   cmake -DSOURCE_DIR=<repository> -P cmake/check-layers.cmake
set(layers platform core ui settings portfolio phone state screens data program)
set(system_headers
    curses.h ncurses.h ncursesw/curses.h term.h termios.h unistd.h fcntl.h signal.h csignal
    sys/ioctl.h sys/stat.h sys/types.h sys/wait.h sys/file.h sys/prctl.h sys/resource.h poll.h
    pthread.h alsa/asoundlib.h linux/kd.h)

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" own ${source})
    list(FIND layers ${own} own_rank)
    if(own_rank LESS 0)
        string(APPEND faults "  src/${source}: not in a layer folder\n")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
        if(line MATCHES "\"([^/\"]+)/[^\"]+\"")
            list(FIND layers ${CMAKE_MATCH_1} rank)
            if(rank GREATER own_rank)
                string(APPEND faults "  src/${source} includes ${CMAKE_MATCH_1}/, a layer above ${own}/\n")
            endif()
        elseif(line MATCHES "<([^>]+)>" AND NOT own STREQUAL "platform")
            list(FIND system_headers ${CMAKE_MATCH_1} found)
            if(found GREATER_EQUAL 0)
                string(APPEND faults "  src/${source} includes <${CMAKE_MATCH_1}>, which only src/platform/ may\n")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that break the layers (${layers}, bottom to top):\n${faults}")
endif()
