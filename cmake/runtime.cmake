# The C++ runtime is shared by every module (as one CRT is on Windows), so
# memory and exceptions may pass between our own DLLs. Ship it beside them.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                OUTPUT_VARIABLE _gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(_winpthread libwinpthread-1.dll
          PATHS /usr/i686-w64-mingw32/lib /usr/lib/gcc/i686-w64-mingw32 NO_DEFAULT_PATH)
set(MELVOX_RUNTIME_DLLS ${_stdcxx} ${_gcc} ${_winpthread})
foreach(dll IN LISTS MELVOX_RUNTIME_DLLS)
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "mingw runtime DLL not found: ${dll}")
  endif()
  file(COPY ${dll} DESTINATION ${CMAKE_BINARY_DIR}/bin)
endforeach()
