# GoogleTest from Debian's sources, built with our cross toolchain.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(FATAL_ERROR "googletest sources missing: apt-get install googletest")
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# melvox_add_test(name [SOUND] [MOUSE] SOURCES ... LIBS ...): one test
# executable per subsystem; ctest lists each of its cases. Discovery runs under
# Wine at test time, when the harness is up. SOUND: the cases play into or
# record from the one sound card, so they never run beside another SOUND case.
# MOUSE: the cases move the one mouse cursor of the desktop (hover tracking),
# so they never run beside another MOUSE case.
function(melvox_add_test name)
  cmake_parse_arguments(T "SOUND;MOUSE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE gtest gtest_main testsupport ${T_LIBS})
  set(props TIMEOUT 120)
  if(T_SOUND)
    list(APPEND props RESOURCE_LOCK soundcard)
  endif()
  if(T_MOUSE)
    list(APPEND props RESOURCE_LOCK mouse)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${props})
endfunction()
