# Outside libraries, each found once here and used by target name in the folders.
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
find_package(ZLIB REQUIRED)
find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
# The build draws some of its data files (the stroke fonts) with scripts.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Test-only and optional: StormLib's independent implode codec serves as an oracle.
find_path(STORMLIB_INCLUDE_DIR StormLib.h)
find_library(STORMLIB_LIBRARY storm)
