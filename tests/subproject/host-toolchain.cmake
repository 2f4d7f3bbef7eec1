# A host's bare toolchain file: the system and the C++ compiler, nothing
# more (no resource compiler, no emulator, no search roots).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
