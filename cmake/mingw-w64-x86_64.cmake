# 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix). CTest
# runs the programs through wine64 (Debian's wine64 package keeps it in
# /usr/lib/wine).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLMARSH_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(QUILLMARSH_WINE64 wine64 HINTS /usr/lib/wine)
if(QUILLMARSH_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMARSH_WINE64})
endif()
