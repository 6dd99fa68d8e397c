# fr_module(name folder DEPS ...): a static library of every .cpp under the folder.
#
# Behaviour classes register themselves with the class registry from static initialisers, so
# nothing references them by symbol. Programs therefore link every internal library as a whole
# archive, once; modules pass on to each other only their third-party links.
set(FR_MODULES "" CACHE INTERNAL "")

function(fr_link target scope)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^fr_" AND TARGET ${lib})
      get_target_property(kind ${lib} TYPE)
      get_target_property(target_kind ${target} TYPE)
      if(kind STREQUAL "STATIC_LIBRARY" AND target_kind STREQUAL "STATIC_LIBRARY")
        # Between modules only the third-party links travel (every module already has src/ as
        # its include root). A module in another module's link interface is repeated on the
        # programs' link lines, as CMake does for static archives, and a whole archive linked
        # twice defines everything twice.
        get_target_property(dep_links ${lib} INTERFACE_LINK_LIBRARIES)
        if(dep_links)
          target_link_libraries(${target} ${scope} ${dep_links})
        endif()
        add_dependencies(${target} ${lib})
        continue()
      endif()
      if(kind STREQUAL "STATIC_LIBRARY")
        target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
        continue()
      endif()
    endif()
    if(TARGET ${lib} OR NOT lib MATCHES "^fr_")
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

function(fr_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${FR_WARNINGS})
  fr_link(${name} PUBLIC ${M_DEPS})
  set(FR_MODULES ${FR_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# Link every game module that exists (the game, the end-to-end tests, the benchmarks).
# Listed top module first, so that every archive already comes after the ones that use it and
# CMake does not repeat one inside the whole-archive group (a repeat is a duplicate definition).
function(fr_link_all target)
  set(mods ${FR_MODULES})
  list(REVERSE mods)
  fr_link(${target} PRIVATE ${mods})
endfunction()
