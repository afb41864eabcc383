# The script engine: Duktape 2.7.0 from Debian's source package duktape 2.7.0-2, which
# scripts/install-deps keeps in a cache folder outside the repository. Debian's library is
# built without the engine's interrupt hook, so a running script could never be stopped; this
# one is the same engine with the hook: the package's own configuration header with its two
# lines that leave the hook out replaced (the engine's configure tool needs python2, which
# Debian 12 lacks). Every target that runs scripts links kestrune_duktape and no other engine.
#
# kestrune_duktape_plain, made for the benchmarks only, is the engine exactly as configured by
# the package, without the hook: the benchmark that measures what the hook costs links it.

kestrune_cache_folder(KESTRUNE_SOURCE_CACHE KESTRUNE_SOURCE_CACHE sources
                      "Folder of the downloaded sources (scripts/install-deps fills it)")

set(duktape_archive "${KESTRUNE_SOURCE_CACHE}/duktape_2.7.0.orig.tar.xz")
set(duktape_sha256 90f8d2fa8b5567c6899830ddef2c03f3c27960b11aca222fa17aa7ac613c2890)
if(NOT EXISTS "${duktape_archive}")
  message(FATAL_ERROR "The script engine's source ${duktape_archive} is missing: "
                      "run scripts/install-deps (make test and make bench do).")
endif()
file(SHA256 "${duktape_archive}" actual_sha256)
if(NOT actual_sha256 STREQUAL duktape_sha256)
  message(FATAL_ERROR "${duktape_archive} does not have the expected SHA-256: "
                      "remove it and run scripts/install-deps again.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${duktape_archive}")

set(duktape_unpacked "${CMAKE_BINARY_DIR}/duktape-2.7.0/src")
file(ARCHIVE_EXTRACT INPUT "${duktape_archive}" DESTINATION "${CMAKE_BINARY_DIR}"
     PATTERNS duktape-2.7.0/src/duktape.c duktape-2.7.0/src/duktape.h
              duktape-2.7.0/src/duk_config.h)

# The hook: the engine counts the instructions it runs and asks the function every so many
# whether to end the running script (Platform/ScriptBridgePriv.cpp defines it).
file(READ "${duktape_unpacked}/duk_config.h" duk_config)
set(hooked_config "${duk_config}")
foreach(line "#undef DUK_USE_INTERRUPT_COUNTER" "#undef DUK_USE_EXEC_TIMEOUT_CHECK")
  string(FIND "${hooked_config}" "${line}\n" first)
  string(FIND "${hooked_config}" "${line}\n" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "duk_config.h of ${duktape_archive} does not hold \"${line}\" once")
  endif()
endforeach()
string(REPLACE "#undef DUK_USE_INTERRUPT_COUNTER\n" "#define DUK_USE_INTERRUPT_COUNTER\n"
       hooked_config "${hooked_config}")
string(REPLACE "#undef DUK_USE_EXEC_TIMEOUT_CHECK\n"
"#if defined(__cplusplus)
extern \"C\" int kestrune_script_interrupt(void *udata);
#else
extern int kestrune_script_interrupt(void *udata);
#endif
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) kestrune_script_interrupt((udata))
" hooked_config "${hooked_config}")

function(kestrune_engine_library target folder config)
  file(MAKE_DIRECTORY "${folder}")
  # Written through a copy so that an unchanged header keeps its time and nothing rebuilds.
  file(WRITE "${folder}/duk_config.h.new" "${config}")
  configure_file("${folder}/duk_config.h.new" "${folder}/duk_config.h" COPYONLY)
  configure_file("${duktape_unpacked}/duktape.h" "${folder}/duktape.h" COPYONLY)
  configure_file("${duktape_unpacked}/duktape.c" "${folder}/duktape.c" COPYONLY)
  add_library(${target} STATIC "${folder}/duktape.c")
  target_include_directories(${target} SYSTEM PUBLIC "${folder}")
  # The engine as the package builds it: C, warnings its own business.
  set_target_properties(${target} PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
  # The tests' Debug build optimises a little, as it does the program's own code.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1>)
  target_link_libraries(${target} PUBLIC m)
endfunction()

kestrune_engine_library(kestrune_duktape "${CMAKE_BINARY_DIR}/duktape" "${hooked_config}")
if(KESTRUNE_BUILD_BENCH)
  kestrune_engine_library(kestrune_duktape_plain "${CMAKE_BINARY_DIR}/duktape-plain"
                          "${duk_config}")
  set_target_properties(kestrune_duktape_plain PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
