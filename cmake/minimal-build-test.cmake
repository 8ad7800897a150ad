# SPDX-License-Identifier: MIT
# Configures and builds the program alone in BUILD_DIR as on a machine without
# GoogleTest, Google Benchmark, libvterm and ALSA, and checks that configure
# says in one line that live sound is left out.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DCXX=... -DCC=... -DWERROR=ON|OFF -P minimal-build-test.cmake
file(MAKE_DIRECTORY ${BUILD_DIR}/no-pkg-config-modules)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${BUILD_DIR}/no-pkg-config-modules PKG_CONFIG_PATH=
            ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC} -DKALVANO_WERROR=${WERROR}
            -DBUILD_TESTING=OFF -DKALVANO_BENCH=OFF
            -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "configure failed:\n${output}\n${errors}")
endif()
string(REGEX MATCHALL "[^\n]*(ALSA|sound)[^\n]*" said "${output}\n${errors}")
list(LENGTH said lines)
if(NOT lines EQUAL 1 OR NOT said MATCHES "without live sound")
    message(FATAL_ERROR "configure should say in one line that it builds without live sound; it said:\n${output}\n${errors}")
endif()
message(STATUS "${said}")
if(DEFINED ENV{KALVANO_JOBS})
    set(jobs $ENV{KALVANO_JOBS})
else()
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target kalvano --parallel ${jobs}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the build failed:\n${output}\n${errors}")
endif()
execute_process(COMMAND ${BUILD_DIR}/kalvano --version OUTPUT_VARIABLE version RESULT_VARIABLE failed)
if(failed OR NOT version MATCHES "^kalvano ")
    message(FATAL_ERROR "the program built does not run: ${version}")
endif()
