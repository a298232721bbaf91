# Windows 32-bit build with MinGW-w64 (posix threads): the host's platform.
# Its programs run in the emulated i386 machine (scripts/i386-guest.sh), where
# wine-run.sh starts them under 32-bit Wine; these machines cannot run
# 32-bit programs themselves.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORB_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${ORB_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORB_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORB_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORB_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
