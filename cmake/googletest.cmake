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
# keyboard focus, which every process of the prefix shares; they run alone.
# MOUSE says the same. A case that needs none of these runs in parallel: keep
# such cases out of DESKTOP and MOUSE programs (a program of their own).
function(melvox_add_test name)
  cmake_parse_arguments(T "SOUND;DESKTOP;MOUSE" "" "SOURCES;LIBS" ${ARGN})
  # CrashReport.cpp: an unhandled exception is reported with its code and module.
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/CrashReport.cpp)
  target_link_libraries(${name} PRIVATE gtest gtest_main testsupport ${T_LIBS})
  set(props TIMEOUT 120)
  # Any other process's window that comes up takes the foreground and with it
  # the focus, so desktop cases run alone.
  if(T_DESKTOP OR T_MOUSE)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_SOUND)
    list(APPEND props RESOURCE_GROUPS soundcard:1 ENVIRONMENT MELVOX_NEEDS_SOUNDCARD=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${props})
endfunction()
