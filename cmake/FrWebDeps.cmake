# The browser build's libraries (included by FrDeps under emscripten): static WebAssembly
# archives in the prefix that scripts/web-deps.sh fills from Debian's source packages, found
# through pkg-config (scripts/web-build.sh points PKG_CONFIG_LIBDIR at the prefix). WebGL 2 and
# the file system come with emscripten itself; there are no threads and no libcurl
# (FR_THREADS and FR_ANALYTICS_UPLOAD are off in the web preset).
if(FR_THREADS OR FR_ANALYTICS_UPLOAD)
  message(FATAL_ERROR "the browser build has no threads and no libcurl: configure it with the web preset "
                      "(FR_THREADS=OFF, FR_ANALYTICS_UPLOAD=OFF)")
endif()
find_package(PkgConfig REQUIRED)
# The prefix lies outside emscripten's sysroot: its archives must be found where pkg-config says.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer SDL2_image SDL2_ttf)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BOTAN REQUIRED IMPORTED_TARGET botan-2)

# Headers the game needs from the build machine's own Debian packages, which hold no code for
# the target: the JSON library (header-only, nlohmann-json3-dev) and the OpenGL prototypes the
# renderer's loader names (GL/glcorearb.h, libgl-dev; the functions come from emscripten's WebGL).
set(FR_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
foreach(h nlohmann GL/glcorearb.h)
  if(NOT EXISTS /usr/include/${h})
    message(FATAL_ERROR "/usr/include/${h} is missing: run scripts/setup.sh (nlohmann-json3-dev, libgl-dev)")
  endif()
endforeach()
file(COPY /usr/include/nlohmann DESTINATION ${FR_WEB_INCLUDE})
file(COPY /usr/include/GL/glcorearb.h DESTINATION ${FR_WEB_INCLUDE}/GL)
# Every target sees them (the configuration codec links no library but reads the JSON library),
# with the stand-ins for C++20 library pieces emscripten's C++ library lacks (cmake/web).
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web ${FR_WEB_INCLUDE})
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/fr_web_compat.h"
  -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)

add_library(fr_thirdparty INTERFACE)
add_library(fr::thirdparty ALIAS fr_thirdparty)
target_include_directories(fr_thirdparty SYSTEM INTERFACE ${FR_WEB_INCLUDE})
target_link_libraries(fr_thirdparty INTERFACE PkgConfig::SDL2 PkgConfig::BULLET PkgConfig::LIBZIP PkgConfig::SQLITE)
target_compile_definitions(fr_thirdparty INTERFACE FR_THREADS=0 FR_ANALYTICS_UPLOAD=0)
# The libraries are built with emscripten's JavaScript exceptions; so is the game (it throws and
# catches as natively).
target_compile_options(fr_thirdparty INTERFACE -fexceptions)
target_link_options(fr_thirdparty INTERFACE -fexceptions)

add_library(fr_botan INTERFACE)
add_library(fr::botan ALIAS fr_botan)
target_link_libraries(fr_botan INTERFACE PkgConfig::BOTAN)
