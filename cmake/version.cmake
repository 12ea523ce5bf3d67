# Every DLL and program built here carries one version record, made from the
# project's VERSION and the lines below, so no target keeps a record of its own
# and a new target gets one without a line of its own. A target names what it
# is with the MELVOX_DESCRIPTION property; the table below covers the shipped
# modules, and the rest say which part of the tree they come from. A binary
# of another product built here (the partner's) names its own company,
# product, copyright line and version with the properties MELVOX_COMPANY,
# MELVOX_PRODUCT, MELVOX_COPYRIGHT and MELVOX_FILE_VERSION.
set(MELVOX_PRODUCT "Melvox")
set(MELVOX_COMPANY "Korvane Systems")
set(MELVOX_COPYRIGHT "Copyright (C) 2026 Korvane Systems. All rights reserved.")

set(_melvox_descriptions
  Melvox       "Melvox audio component"
  MelvoxRC     "Melvox resources"
  MelvoxHost   "Melvox host program"
  classlib     "Suite class library"
  corcomm      "Common services library"
  cormedia     "Media library"
  cordraw      "Drawing tools library"
  corfile      "File library"
  corbase      "Base services library"
  cordoc       "Project document library"
  corcfg       "Configuration library")

function(_melvox_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _melvox_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target's property, or `fallback` when it has none.
function(_melvox_property_or target property fallback out)
  get_target_property(value ${target} ${property})
  if(NOT value)
    set(value "${fallback}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Called once, after every target exists.
function(melvox_add_version_records)
  _melvox_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      set(_filetype VFT_APP)
      set(_ext .exe)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set(_filetype VFT_DLL)
      set(_ext .dll)
    else()
      continue()
    endif()
    # A record of its own would clash with this one: it is left in place and
    # named here (the binaries' check then says what it lacks).
    get_target_property(sources ${t} SOURCES)
    get_target_property(srcdir ${t} SOURCE_DIR)
    set(own)
    foreach(src IN LISTS sources)
      if(src MATCHES "\\.rc$")
        if(NOT IS_ABSOLUTE ${src})
          set(src ${srcdir}/${src})
        endif()
        if(EXISTS ${src})
          file(STRINGS ${src} own REGEX "^[^/]*VERSIONINFO")
        endif()
        if(own)
          set(own_rc ${src})
          break()
        endif()
      endif()
    endforeach()
    if(own)
      message(WARNING "${t}: keeps a version record of its own in ${own_rc}; remove it for the one made here")
      continue()
    endif()
    _melvox_property_or(${t} OUTPUT_NAME ${t} _name)
    _melvox_property_or(${t} SUFFIX ${_ext} _ext)
    set(_file "${_name}${_ext}")
    foreach(field COMPANY PRODUCT COPYRIGHT)
      _melvox_property_or(${t} MELVOX_${field} "${MELVOX_${field}}" _${field})
    endforeach()
    _melvox_property_or(${t} MELVOX_FILE_VERSION ${PROJECT_VERSION} _version)
    # Four numbers always: FILEVERSION has four, and so the text says the same.
    string(REGEX MATCHALL "[0-9]+" _parts ${_version})
    list(APPEND _parts 0 0 0 0)
    list(SUBLIST _parts 0 4 _parts)
    list(JOIN _parts "," _version_commas)
    list(JOIN _parts "." _version)
    get_target_property(_description ${t} MELVOX_DESCRIPTION)
    if(NOT _description)
      list(FIND _melvox_descriptions ${t} i)
      if(i GREATER -1)
        math(EXPR i "${i} + 1")
        list(GET _melvox_descriptions ${i} _description)
      else()
        get_target_property(src ${t} SOURCE_DIR)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        set(_description "Melvox ${rel}: ${_name}")
      endif()
    endif()
    set(rc ${CMAKE_BINARY_DIR}/version/${t}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${t} PRIVATE ${rc})
  endforeach()
endfunction()
