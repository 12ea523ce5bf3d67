# What `cmake --install` lays out for a host team: the DLLs of Melvox and the
# suite with the skin and the C++ runtime in bin/, import libraries in lib/,
# the public headers in include/, the package config in lib/cmake/Melvox/,
# README and API reference in share/doc/Melvox/. Test programs, fakes,
# benchmarks, MelvoxHost and the partner's programs stay out.
#
# Components: Runtime (bin/), Development (lib/, include/, the config),
# Documentation, and Debug (each binary's NAME.debug), which only
# `--component Debug` installs.
include(CMakePackageConfigHelpers)

# The package's libraries, exported as Melvox::<name>.
set(MELVOX_PACKAGE_TARGETS Melvox MelvoxRC classlib corcomm cormedia cordraw corbase corfile cordoc corcfg)

# Every header of those targets' public include folders ships, except these:
# what only Melvox's own sources use.
set(MELVOX_INTERNAL_HEADERS melvox/controls/SliderSkin.h)
# And these, whose folders are not public include folders: the string ids of
# Melvox's errors and the file checks a host may run on a chosen file.
set(MELVOX_EXTRA_HEADERS melvox/module/MelvoxStrings.h melvox/partner/FileChecks.h)

# Called once, after every target exists.
function(melvox_install_package)
  set(headers)
  foreach(t IN LISTS MELVOX_PACKAGE_TARGETS)
    # The build uses the source folders; a host of the package, include/.
    get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
    set(wrapped)
    foreach(dir IN LISTS dirs)
      list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
      file(GLOB found CONFIGURE_DEPENDS ${dir}/*.h)
      list(APPEND headers ${found})
    endforeach()
    list(APPEND wrapped "$<INSTALL_INTERFACE:include>")
    set_property(TARGET ${t} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${wrapped})
  endforeach()
  list(TRANSFORM MELVOX_INTERNAL_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/)
  list(TRANSFORM MELVOX_EXTRA_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/)
  list(APPEND headers ${MELVOX_EXTRA_HEADERS})
  list(REMOVE_DUPLICATES headers)
  list(REMOVE_ITEM headers ${MELVOX_INTERNAL_HEADERS})
  # One flat include/: two headers of one name would hide each other.
  set(names)
  foreach(h IN LISTS headers)
    get_filename_component(name ${h} NAME)
    string(TOLOWER ${name} key)
    if(key IN_LIST names)
      message(FATAL_ERROR "two public headers named ${name}: one would hide the other in include/")
    endif()
    list(APPEND names ${key})
  endforeach()
  install(FILES ${headers} DESTINATION include COMPONENT Development)

  install(TARGETS ${MELVOX_PACKAGE_TARGETS} EXPORT MelvoxTargets
          RUNTIME DESTINATION bin COMPONENT Runtime
          ARCHIVE DESTINATION lib COMPONENT Development)
  set(runtime_names)
  foreach(dll IN LISTS MELVOX_RUNTIME_DLLS)
    get_filename_component(name ${dll} NAME)
    list(APPEND runtime_names ${name})
    install(FILES ${CMAKE_BINARY_DIR}/bin/${name} DESTINATION bin COMPONENT Runtime)
    install(FILES ${CMAKE_BINARY_DIR}/bin/${name}.debug DESTINATION bin COMPONENT Debug EXCLUDE_FROM_ALL)
  endforeach()
  foreach(t IN LISTS MELVOX_PACKAGE_TARGETS)
    install(FILES $<TARGET_FILE:${t}>.debug DESTINATION bin COMPONENT Debug EXCLUDE_FROM_ALL)
  endforeach()
  # Melvox looks its skin up in bitmap\ beside Melvox.dll.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/bitmap/ DESTINATION bin/bitmap COMPONENT Runtime
          FILES_MATCHING PATTERN "*.png")

  install(EXPORT MelvoxTargets NAMESPACE Melvox:: DESTINATION lib/cmake/Melvox COMPONENT Development)
  set(MELVOX_RUNTIME_NAMES ${runtime_names})
  set(MELVOX_EXPORTED ${MELVOX_PACKAGE_TARGETS})
  list(TRANSFORM MELVOX_EXPORTED PREPEND Melvox::)
  list(JOIN MELVOX_EXPORTED " " MELVOX_EXPORTED_TEXT)
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/MelvoxConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/package/MelvoxConfig.cmake
                                INSTALL_DESTINATION lib/cmake/Melvox)
  # A 32-bit package: the version file refuses a 64-bit host.
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/MelvoxConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/package/MelvoxConfig.cmake ${CMAKE_BINARY_DIR}/package/MelvoxConfigVersion.cmake
          DESTINATION lib/cmake/Melvox COMPONENT Development)

  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/Melvox COMPONENT Documentation)
  # The API reference, when the api_docs target has made it.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/api/html/ DESTINATION share/doc/Melvox/api
          COMPONENT Documentation OPTIONAL)
endfunction()
