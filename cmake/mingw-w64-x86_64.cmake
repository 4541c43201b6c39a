# Cross build of the Windows program with Debian's MinGW-w64 (posix threads flavour).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The portable code uses the POSIX thread-safe time functions (localtime_r), which MinGW-w64
# declares only on request.
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS=200112L")
