# Third-party libraries, all from Debian's packages (scripts/setup.sh installs them). The
# browser build takes its own (FrWebDeps).
if(EMSCRIPTEN)
  include(FrWebDeps)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer SDL2_image SDL2_ttf)
# Bullet's own CMake config is broken on Debian 12; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(BOTAN REQUIRED IMPORTED_TARGET botan-2)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# The analytics uploader (HTTPS over OpenSSL).
if(FR_ANALYTICS_UPLOAD)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
endif()

add_library(fr_thirdparty INTERFACE)
add_library(fr::thirdparty ALIAS fr_thirdparty)
target_link_libraries(fr_thirdparty INTERFACE
  PkgConfig::SDL2 PkgConfig::BULLET PkgConfig::LIBZIP SQLite::SQLite3
  nlohmann_json::nlohmann_json OpenGL::GL Threads::Threads ${CMAKE_DL_LIBS})
if(FR_ANALYTICS_UPLOAD)
  target_link_libraries(fr_thirdparty INTERFACE PkgConfig::CURL)
endif()
# Every file that sees the libraries sees the build's choices (BackgroundWork.h, AnalyticsUploader.h).
target_compile_definitions(fr_thirdparty INTERFACE FR_THREADS=$<BOOL:${FR_THREADS}>
  FR_ANALYTICS_UPLOAD=$<BOOL:${FR_ANALYTICS_UPLOAD}>)

add_library(fr_botan INTERFACE)
add_library(fr::botan ALIAS fr_botan)
target_link_libraries(fr_botan INTERFACE PkgConfig::BOTAN)

if(FR_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
