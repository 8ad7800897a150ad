# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the Debian package that
# `cpack -G DEB` makes of the same files.
include(GNUInstallDirs)

install(TARGETS kalvano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kalvano-data)
    install(TARGETS kalvano-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
file(GLOB KALVANO_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${KALVANO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/kv53.nms data/kv53.doc DESTINATION ${CMAKE_INSTALL_DATADIR}/kalvano)

# The copyright file in Debian's machine-readable format, made from LICENSE so
# that the two never differ: its copyright line and its terms, each line of the
# terms indented by one blank and an empty line written as " .".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE KALVANO_LICENSE_LINES)
set(KALVANO_COPYRIGHT "")
set(KALVANO_TERMS "")
foreach(line IN LISTS KALVANO_LICENSE_LINES)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
        set(KALVANO_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(KALVANO_COPYRIGHT AND line STREQUAL "")
        string(APPEND KALVANO_TERMS "\n .")
    elseif(KALVANO_COPYRIGHT)
        string(APPEND KALVANO_TERMS "\n ${line}")
    endif()
endforeach()
string(REGEX REPLACE "^\n \\." "" KALVANO_TERMS "${KALVANO_TERMS}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(KALVANO_DEB_RELEASE 1)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvano)
set(CPACK_PACKAGE_VENDOR "The KALVANO developers")
set(CPACK_PACKAGE_CONTACT "The KALVANO developers <kalvano@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
file(READ ${CMAKE_SOURCE_DIR}/packaging/description CPACK_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KALVANO_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing goes through the spooler's lp command; the sound line loads ALSA's
# library when it first opens (dpkg-shlibdeps does not see it: it is no link).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, libasound2")
# The SIP line runs baresip, and only that line needs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "baresip-core")
# Compresses the manual pages, adds the Debian changelog and strips the
# programs' .comment section in the staged tree.
set(CPACK_KALVANO_DEB_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian)
set(CPACK_KALVANO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb-pre-build.cmake)
include(CPack)

if(BUILD_TESTING)
    # The package made as a packager would, with the other compiler than this
    # build's (so both compile the tree with -Werror), without the test
    # libraries, and passed through lintian; tests/package looks into it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        find_program(KALVANO_OTHER_CXX NAMES clang++)
        find_program(KALVANO_OTHER_CC NAMES clang)
    else()
        find_program(KALVANO_OTHER_CXX NAMES g++)
        find_program(KALVANO_OTHER_CC NAMES gcc)
    endif()
    if(NOT KALVANO_OTHER_CXX OR NOT KALVANO_OTHER_CC)
        set(KALVANO_OTHER_CXX ${CMAKE_CXX_COMPILER})
        set(KALVANO_OTHER_CC ${CMAKE_C_COMPILER})
    endif()
    add_test(NAME PackageBuildsAndPassesLintian
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/package ${CMAKE_BINARY_DIR}/package
                -DCMAKE_CXX_COMPILER=${KALVANO_OTHER_CXX} -DCMAKE_C_COMPILER=${KALVANO_OTHER_CC}
                -DKALVANO_WERROR=ON
                -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    add_test(NAME PackageCheckRefusesAGroffWarning
        COMMAND bash -c "! printf '%s\\n' \"W: kalvano: groff-message usr/share/man/man1/kalvano-data.1.gz 74: warning: macro 'STK' not defined\" | bash \"$0\" --judge"
                ${CMAKE_SOURCE_DIR}/scripts/package)
    set_tests_properties(PackageCheckRefusesAGroffWarning PROPERTIES
        PASS_REGULAR_EXPRESSION "package: a manual page makes groff warn" LABELS package)
    set_tests_properties(PackageBuildsAndPassesLintian PROPERTIES
        FIXTURES_SETUP kalvano_package TIMEOUT 900 LABELS package)
    target_compile_definitions(test_package PRIVATE KALVANO_PACKAGE_FOLDER="${CMAKE_BINARY_DIR}/package")

    # The program alone on a machine without GoogleTest, Google Benchmark,
    # libvterm or ALSA: pkg-config finds no module at all.
    add_test(NAME BuildsWithoutTestLibrariesOrSound
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}/minimal
                -DCXX=${CMAKE_CXX_COMPILER} -DCC=${CMAKE_C_COMPILER} -DWERROR=${KALVANO_WERROR}
                -P ${CMAKE_SOURCE_DIR}/cmake/minimal-build-test.cmake)
    set_tests_properties(BuildsWithoutTestLibrariesOrSound PROPERTIES TIMEOUT 900 LABELS package)

    # Every source file names its licence in its first line (behind a #! line).
    add_test(NAME SourcesNameTheirLicence
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/add-spdx --check ${CMAKE_SOURCE_DIR})
    # The script that adds the line: where it goes, files left alone, and a
    # second run that changes nothing.
    add_test(NAME LicenceLinesGoFirstOnceAndOnlyInSources
        COMMAND bash -c [[
            set -eu
            script=$1 fixture=$2 work=$(mktemp -d)
            trap 'rm -rf "$work"' EXIT
            cp -r "$fixture/before/." "$work"
            if bash "$script" --check "$work" >/dev/null 2>&1; then echo "--check passed a tree without the lines"; exit 1; fi
            bash "$script" "$work"
            bash "$script" "$work"
            diff -r "$fixture/after" "$work"
            bash "$script" --check "$work"
        ]] add-spdx ${CMAKE_SOURCE_DIR}/scripts/add-spdx ${CMAKE_SOURCE_DIR}/tests/fixtures/spdx)
    set_tests_properties(SourcesNameTheirLicence LicenceLinesGoFirstOnceAndOnlyInSources PROPERTIES LABELS package)
endif()
