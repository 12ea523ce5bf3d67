# The C++ runtime is shared by every module (as one CRT is on Windows), so
# memory and exceptions may pass between our own DLLs. Ship it beside them.
#
# Everything shipped is stripped of its debug sections, which otherwise are
# mapped into every process (17.5 MB in libstdc++ alone). The sections go to
# NAME.debug beside each binary, named by a .gnu_debuglink, where gdb and
# Wine's debugger find them; the symbol table stays, so a backtrace without
# them still names functions.
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "objcopy not found: it splits the debug sections off what ships")
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                OUTPUT_VARIABLE _gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libssp-0.dll
                OUTPUT_VARIABLE _ssp OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(_winpthread libwinpthread-1.dll
          PATHS /usr/i686-w64-mingw32/lib /usr/lib/gcc/i686-w64-mingw32 NO_DEFAULT_PATH)
set(MELVOX_RUNTIME_DLLS ${_stdcxx} ${_gcc} ${_winpthread} ${_ssp})
set(_bin ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${_bin})
foreach(dll IN LISTS MELVOX_RUNTIME_DLLS)
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "mingw runtime DLL not found: ${dll}")
  endif()
  get_filename_component(_name ${dll} NAME)
  if(NOT EXISTS ${_bin}/${_name}.debug OR ${dll} IS_NEWER_THAN ${_bin}/${_name}.debug)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${dll} ${_name}.debug
                    COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${_bin})
    execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${_name}.debug ${dll} ${_name}
                    COMMAND_ERROR_IS_FATAL ANY WORKING_DIRECTORY ${_bin})
  endif()
endforeach()

# The same for every DLL and program built here, as the last steps of its
# link (objcopy stores only the base name in the link).
set(_split "${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
           "${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=<TARGET>.debug <TARGET>")
foreach(lang C CXX)
  foreach(rule CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE LINK_EXECUTABLE)
    if(DEFINED CMAKE_${lang}_${rule})
      list(APPEND CMAKE_${lang}_${rule} ${_split})
    endif()
  endforeach()
endforeach()
