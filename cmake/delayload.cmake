# What a DLL of ours needs only on some paths is imported with a delay: the
# module loads at the first call, not with the process. Import libraries for
# that are made here with `dlltool -y` from the toolchain's own ones; every
# DLL built here that links one of the names below gets the delayed form
# instead, and the hooks of delayload/ (bound by full path, a clear error when
# a module is missing), without a line in its own CMakeLists.
#
# link name -> DLL(s) it stands for (mingw import library lib<dll>.a each).
set(_melvox_delayed
  comctl32 comctl32
  shell32  shell32
  ole32    ole32
  gdiplus  gdiplus
  winmm    winmm
  msacm32  msacm32
  msvfw32  msvfw32
  vfw32    "msvfw32,avifil32,avicap32")

find_program(MELVOX_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(MELVOX_NM NAMES ${CMAKE_NM} i686-w64-mingw32-nm REQUIRED)
set(_melvox_delay_dir ${CMAKE_BINARY_DIR}/delayload)
file(MAKE_DIRECTORY ${_melvox_delay_dir})

# A delay-import library for DLL from the exports listed in DEF.
function(_melvox_delay_lib dll def out)
  set(lib ${_melvox_delay_dir}/lib${dll}_delay.a)
  if(NOT EXISTS ${lib} OR ${def} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${MELVOX_DLLTOOL} -d ${def} -y ${lib} -D ${dll}.dll -k
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# The system DLL's exports, read from the toolchain's import library.
function(_melvox_system_delay_lib dll out)
  find_file(_implib_${dll} lib${dll}.a PATHS /usr/i686-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)
  set(def ${_melvox_delay_dir}/${dll}.def)
  if(NOT EXISTS ${def} OR ${_implib_${dll}} IS_NEWER_THAN ${def})
    execute_process(COMMAND ${MELVOX_NM} ${_implib_${dll}} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp__[^\n]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE " I __imp__" "")
    list(REMOVE_DUPLICATES imports)
    list(JOIN imports "\n" lines)
    file(WRITE ${def} "LIBRARY ${dll}.dll\nEXPORTS\n${lines}\n")
  endif()
  _melvox_delay_lib(${dll} ${def} lib)
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# MelvoxRC.dll: the resource module's one export, delayed as well, so that no
# search by name ever binds it; start-up loads it from Melvox's own folder.
set(_melvoxrc_def ${_melvox_delay_dir}/MelvoxRC.def)
file(WRITE ${_melvoxrc_def}.new "LIBRARY MelvoxRC.dll\nEXPORTS\nulfnGetMELVOXRCInst\n")
file(COPY_FILE ${_melvoxrc_def}.new ${_melvoxrc_def} ONLY_IF_DIFFERENT)
_melvox_delay_lib(MelvoxRC ${_melvoxrc_def} _melvoxrc_delay)

# Called once, after every target exists.
function(melvox_delay_load_imports)
  _melvox_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "SHARED_LIBRARY")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    set(new)
    set(delayed FALSE)
    foreach(item IN LISTS links)
      list(FIND _melvox_delayed ${item} i)
      if(item STREQUAL "MelvoxRC")
        # Only the delayed import: its headers and its build order stay.
        list(APPEND new ${_melvoxrc_delay})
        target_include_directories(${t} PRIVATE $<TARGET_PROPERTY:MelvoxRC,INTERFACE_INCLUDE_DIRECTORIES>)
        add_dependencies(${t} MelvoxRC)
        set(delayed TRUE)
      elseif(i GREATER -1 AND NOT i MATCHES "[13579]$")
        math(EXPR j "${i} + 1")
        list(GET _melvox_delayed ${j} dlls)
        string(REPLACE "," ";" dlls "${dlls}")
        foreach(dll IN LISTS dlls)
          _melvox_system_delay_lib(${dll} lib)
          list(APPEND new ${lib})
        endforeach()
        set(delayed TRUE)
      else()
        list(APPEND new ${item})
      endif()
    endforeach()
    if(delayed)
      list(APPEND new delayload)
      # ld keeps an import's stub only when the stub itself is called, and a
      # delayed import's table entry points into that stub: so no declaration
      # may be dllimport, which calls through the table and leaves it empty.
      target_compile_definitions(${t} PRIVATE DECLSPEC_IMPORT= MELVOXRC_API=)
      set_property(TARGET ${t} PROPERTY LINK_LIBRARIES ${new})
    endif()
  endforeach()
endfunction()
