# Game modules and how programs link them.
#
# fr_module(name folder [EXTRA file...] [EXCLUDE file...] [USES module...] [DEPS lib...]): an
# object library of every .cpp under the folder, found again on every build, so a new file (or
# a new subfolder) needs no edit here. A folder that does not exist yet is skipped. DEPS are the
# third-party libraries the module's code calls.
#
# Behaviour classes register themselves with the class registry from static initialisers, so
# nothing references them by symbol: an archive would drop them. An object library hands every
# one of its object files to each program that links it, so registration cannot be lost.
#
# USES names the modules this one may call (the arrows of the design notes; two modules may use
# each other). fr_link(target module...) links a program with those modules and everything they
# may use, each module once. Nothing else comes in: a test of the engine layer links the engine
# alone, so a call from it into game code is a link error, not a silent dependency.
set_property(GLOBAL PROPERTY FR_MODULES "")

# The JSON library and the standard headers nearly every game file reads (through the class
# registry) are precompiled once per build and reused by every module, the app and the tools:
# parsing them took over a second of each file's compile. A target can reuse it only with the
# same flags and macros (the third-party libraries' pkg-config flags define _XOPEN_SOURCE, for
# one): the codec, which links none of them, gets a precompiled header of its own, and the
# tests (-O0 in release) and the fuzzer build theirs. A header must still include what it uses:
# the precompiled header hides a missing include only inside this build.
set(FR_PCH_HEADERS <nlohmann/json.hpp> <algorithm> <cmath> <functional> <memory> <string> <unordered_map> <vector>)
file(WRITE ${CMAKE_BINARY_DIR}/fr_pch.cpp "")
add_library(fr_pch OBJECT ${CMAKE_BINARY_DIR}/fr_pch.cpp)
target_compile_options(fr_pch PRIVATE ${FR_WARNINGS})
target_link_libraries(fr_pch PRIVATE fr::thirdparty)
target_precompile_headers(fr_pch PRIVATE ${FR_PCH_HEADERS})

# fr_use_pch(target): compile the target's files with the shared precompiled header (the target
# links fr::thirdparty); fr_use_pch(target OWN): with one of its own.
#
# GCC keeps no diagnostic pragmas in a precompiled header, so the standard library's own
# silencing of three false positives of its string copies (char_traits.h) is lost, and every
# `std::string + ...` inlined at -O2 could warn. The same three are silenced here instead; the
# sanitizer runs catch real out-of-bounds accesses.
set(FR_PCH_QUIET "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>")
function(fr_use_pch target)
  target_compile_options(${target} PRIVATE ${FR_PCH_QUIET})
  if("OWN" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE ${FR_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM fr_pch)
  endif()
endfunction()

function(fr_module name dir)
  cmake_parse_arguments(M "" "" "USES;DEPS;EXTRA;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND srcs ${M_EXTRA})
  foreach(x IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM srcs ${x})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${FR_GENERATED_DIR})
  target_compile_options(${name} PRIVATE ${FR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  if(M_DEPS)
    fr_use_pch(${name})
  else()
    fr_use_pch(${name} OWN)
  endif()
  set_property(GLOBAL APPEND PROPERTY FR_MODULES ${name})
  set_property(GLOBAL PROPERTY FR_USES_${name} ${M_USES})
endfunction()

# fr_module_closure(out module...): the modules and everything they may use, transitively,
# in a stable order; modules that do not exist are left out.
function(fr_module_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT TARGET ${m} OR m IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${m})
    get_property(uses GLOBAL PROPERTY FR_USES_${m})
    list(APPEND todo ${uses})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(fr_link target)
  fr_module_closure(mods ${ARGN})
  foreach(m IN LISTS mods)
    target_link_libraries(${target} PRIVATE ${m})
  endforeach()
endfunction()

# The whole game: every module that exists (the game itself, end-to-end tests, benchmarks).
function(fr_link_all target)
  get_property(mods GLOBAL PROPERTY FR_MODULES)
  fr_link(${target} ${mods})
endfunction()

# One batch file of fr_batches: written only when its list changes (so a configure run rebuilds
# nothing), compiled in place of its members, which stay listed in the target but are not
# compiled on their own.
function(fr_write_batch name file content members)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
  target_sources(${name} PRIVATE ${file})
  set_source_files_properties(${members} TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# fr_batches(module [SKIP file...]): builds the module as batches of eight files compiled as one,
# so the headers every file reads are parsed (and their templates instantiated) once per batch
# instead of once per file: the engine layer's hundred-odd files were the biggest compile cost
# of CI. File-local names (anonymous namespaces, statics) then share a batch: a file whose local
# names clash with another's is listed under SKIP and built alone. A new file that clashes shows
# as a redefinition error naming both files; list it, or give its local names a file-specific
# prefix.
function(fr_batches name)
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  set(skip "")
  foreach(f IN LISTS U_SKIP)
    list(APPEND skip ${CMAKE_SOURCE_DIR}/${f})
  endforeach()
  get_target_property(srcs ${name} SOURCES)
  get_target_property(srcdir ${name} SOURCE_DIR)
  set(batch "")
  set(members "")
  set(index 0)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/batches/${name})
  foreach(s IN LISTS srcs)
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${srcdir})
    if(NOT abs MATCHES "\\.cpp$" OR abs IN_LIST skip)
      continue()
    endif()
    string(APPEND batch "#include \"${abs}\"\n")
    list(APPEND members ${abs})
    list(LENGTH members n)
    if(n EQUAL 8)
      fr_write_batch(${name} ${outdir}/batch${index}.cpp "${batch}" "${members}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(members "")
    endif()
  endforeach()
  if(members)
    fr_write_batch(${name} ${outdir}/batch${index}.cpp "${batch}" "${members}")
  endif()
  # A .cpp included into a batch counts as a header to GCC, which then warns about every class
  # deriving from one in an anonymous namespace (each test fixture): a warning about headers
  # shared between files, which a batch is not.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
