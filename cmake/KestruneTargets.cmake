# Warnings that every target of the project's own code is built with.
function(kestrune_target_defaults target)
  # GCC 12's -Wrestrict misfires on std::string code at -O3 (a false positive), so it only
  # warns there.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
                         $<$<CONFIG:Release>:-Wno-error=restrict>)
endfunction()

# The cache variable `var` for a folder of downloads that scripts/install-deps keeps outside
# the repository: the environment variable `env` when set, else `sub` in the user's cache
# folder ($XDG_CACHE_HOME, or ~/.cache), below kestrune/. The script reads the same place.
function(kestrune_cache_folder var env sub doc)
  if(DEFINED ENV{${env}})
    set(folder "$ENV{${env}}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(folder "$ENV{XDG_CACHE_HOME}/kestrune/${sub}")
  else()
    set(folder "$ENV{HOME}/.cache/kestrune/${sub}")
  endif()
  set(${var} "${folder}" CACHE PATH "${doc}")
endfunction()

# A static library made of every .cpp file of one source folder (not its sub-folders), or of
# each folder of a list.
function(kestrune_folder_library target folder)
  list(TRANSFORM folder APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    # A layer whose sources are still to come builds as an empty library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  kestrune_target_defaults(${target})
endfunction()

# A static library of Qt widgets from the listed sources, with Qt's meta-object code made for
# them.
function(kestrune_widget_library target)
  add_library(${target} STATIC ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  kestrune_target_defaults(${target})
endfunction()

# One GoogleTest program made of every test source of a folder under tests/, or of each folder
# of a list.
function(kestrune_folder_tests target folder)
  list(TRANSFORM folder APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  kestrune_target_defaults(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock
                        kestrune_testsupport)
  # The test environment reaches every test (and the listing of tests) through `env`: a list
  # handed to gtest_discover_tests' ENVIRONMENT property would keep only its first entry.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${CMAKE_COMMAND} -E env ${KESTRUNE_TEST_ENVIRONMENT})
  # The label lets one program's tests run alone (the ThreadSanitizer pass runs only the engine's).
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${target})
endfunction()

# Fails the configure step when one of the given targets links Qt, directly or through any
# library it links. Targets that do not exist (yet) are skipped.
function(kestrune_check_no_qt)
  kestrune_check_links_none("^Qt[0-9]*::|(^|/)libQt[0-9]"
                            "the core libraries must not link Qt" ${ARGN})
endfunction()

# Fails the configure step when one of the given targets links a library whose name matches
# `pattern`, directly or through any library it links; `reason` ends the message. Targets that
# do not exist (yet) are skipped.
function(kestrune_check_links_none pattern reason)
  foreach(root ${ARGN})
    if(NOT TARGET ${root})
      continue()
    endif()
    set(pending ${root})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(current MATCHES "${pattern}")
        message(FATAL_ERROR "${root} links ${current}: ${reason}")
      endif()
      if(NOT TARGET ${current})
        continue()
      endif()
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        list(APPEND pending ${aliased})
      endif()
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${current} ${property})
        if(libs)
          foreach(lib ${libs})
            # Generator expressions such as $<LINK_ONLY:x> name their library inside.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
            list(APPEND pending ${lib})
          endforeach()
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# A GoogleTest program of widget tests from every test source of a folder (or of each folder of
# a list): it runs under a QApplication on the offscreen platform, so no display is needed.
function(kestrune_widget_tests target folder)
  list(TRANSFORM folder APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/Support/Qt/WidgetTestMain.cpp)
  kestrune_target_defaults(${target})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest
                        GTest::gmock kestrune_testsupport)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${CMAKE_COMMAND} -E env ${KESTRUNE_TEST_ENVIRONMENT} QT_QPA_PLATFORM=offscreen)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${target})
endfunction()

# A GoogleTest program of widget tests that need real windows (placement, window states):
# like the widget tests, but each on a virtual X display of its own, taking turns with the
# other programs that use one so that a two-core machine is not starved.
function(kestrune_display_tests target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  find_program(KESTRUNE_XVFB Xvfb REQUIRED)
  find_program(KESTRUNE_XAUTH xauth REQUIRED)
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/Support/Qt/WidgetTestMain.cpp)
  kestrune_target_defaults(${target})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest
                        GTest::gmock kestrune_testsupport)
  # The X keyboard library reads past a string's end under AddressSanitizer's strict string
  # checks and the desktop bus library leaks (neither ours to mend), so for these programs
  # only that check is off and those leaks are not reported.
  set(environment ${KESTRUNE_TEST_ENVIRONMENT})
  list(FILTER environment EXCLUDE REGEX "^ASAN_OPTIONS=")
  list(APPEND environment "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/Support/Qt/display-leaks.supp"
       QT_QPA_PLATFORM=xcb)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_SOURCE_DIR}/scripts/run-on-display)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${target} RESOURCE_LOCK kestrune_xvfb)
endfunction()

# A GoogleTest program of browser tests from every test source of a folder: it runs under a
# QApplication on a virtual X display of its own (scripts/run-on-display), as the browser engine
# cannot run offscreen reliably. Tests run as root, so without the engine's sandbox, and without GPU. Under
# AddressSanitizer the engine's own libraries trip a delete-type check and leak, which are not
# ours to mend, so those two checks are off for these programs only. Browser tests take turns
# (a resource lock): each starts a browser engine, and side by side they starve a small machine.
# A folder whose tests need an application object of their own names its `main` source after
# MAIN; the libraries follow.
function(kestrune_browser_tests target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MAIN" "")
  if(NOT arg_MAIN)
    set(arg_MAIN ${CMAKE_SOURCE_DIR}/tests/Support/Qt/BrowserTestMain.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
  find_program(KESTRUNE_XVFB Xvfb REQUIRED)
  find_program(KESTRUNE_XAUTH xauth REQUIRED)
  add_executable(${target} ${sources} ${arg_MAIN})
  kestrune_target_defaults(${target})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS} Qt6::WebEngineWidgets Qt6::Test GTest::gtest
                        GTest::gmock kestrune_testsupport)
  # The engine trips AddressSanitizer's new-delete check and leaks inside its own libraries
  # (not ours), so those two checks are off for these programs only; tests run as root, hence
  # without the engine's sandbox.
  set(environment ${KESTRUNE_TEST_ENVIRONMENT})
  list(FILTER environment EXCLUDE REGEX "^ASAN_OPTIONS=")
  list(APPEND environment "ASAN_OPTIONS=abort_on_error=0:new_delete_type_mismatch=0:detect_leaks=0"
       QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
               ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_SOURCE_DIR}/scripts/run-on-display)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${target} RESOURCE_LOCK kestrune_xvfb)
endfunction()
