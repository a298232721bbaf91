# The portable core as 32-bit Linux code, run under user-mode emulation: the
# 32-bit size_t, pointers and long of the i686 build, where 32-bit programs
# may not run natively. GCC with its default x87 arithmetic, as the i686
# build compiles it (Clang keeps x87 excess precision in returned floats).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)

find_program(ORB_QEMU_I386 qemu-i386-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORB_QEMU_I386})
