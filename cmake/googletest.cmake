# GoogleTest from Debian's sources, built with our cross toolchain.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "googletest sources missing: apt-get install googletest")
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# melvox_add_test(name [SOUND] [DESKTOP] SOURCES ... LIBS ...): one test
# executable per subsystem; ctest lists each of its cases. Discovery runs under
# Wine at test time, when the harness is up. SOUND: the cases play into or
# record from a sound card; ctest hands each one card of the harness's
# (resource group "soundcard"), which no other case hears meanwhile, and
# scripts/wine-test points the case's PulseAudio client at it.
# DESKTOP: the cases move the one cursor or rely on the foreground window and
# keyboard focus, which every process of a desktop shares: the program runs
# on a desktop of its own (tests/support/OwnDesktop.h), beside the others.
# MOUSE says the same.
function(melvox_add_test name)
  cmake_parse_arguments(T "SOUND;DESKTOP;MOUSE" "" "SOURCES;LIBS" ${ARGN})
  # CrashReport.cpp: an unhandled exception is reported with its code and module.
  set(support ${CMAKE_SOURCE_DIR}/tests/support/CrashReport.cpp)
  # Any other process's window that comes up takes the foreground of its
  # desktop and with it the focus: such programs get a desktop of their own.
  if(T_DESKTOP OR T_MOUSE)
    list(APPEND support ${CMAKE_SOURCE_DIR}/tests/support/OwnDesktop.cpp)
  endif()
  add_executable(${name} ${T_SOURCES} ${support})
  target_link_libraries(${name} PRIVATE gtest gtest_main testsupport ${T_LIBS})
  # A case counts as skipped by scripts/wine-test's verdict alone, which
  # fails a skip under CI (the discovery's own pattern never matches there).
  set(props TIMEOUT 120 SKIP_REGULAR_EXPRESSION "wine-test: skipped: ")
  if(T_SOUND)
    list(APPEND props RESOURCE_GROUPS soundcard:1 ENVIRONMENT MELVOX_NEEDS_SOUNDCARD=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${props})
endfunction()

# melvox_lock_cases(target LOCK name MATCHES regex): the target's cases whose
# names match share state outside their process (a file beside the program,
# say) and so never run at the same time. Applied after discovery.
function(melvox_lock_cases target)
  cmake_parse_arguments(L "" "LOCK;MATCHES" "" ${ARGN})
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_lock_${L_LOCK}.cmake")
  file(WRITE "${file}" "foreach(t IN LISTS ${target}_TESTS)\n"
       "  if(t MATCHES [==[${L_MATCHES}]==])\n"
       "    set_tests_properties(\"\${t}\" PROPERTIES RESOURCE_LOCK ${L_LOCK})\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
