# 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686-posix). Built to
# prove the code compiles for it; this machine has no 32-bit wine to run it.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLMARSH_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
