# trv_c_library(NAME <lib> SOURCES ... MAP <version script> [LIBS ...])
# Builds the sources once as <lib>_obj (tests link that to reach internals)
# and a shared library lib<lib>.so that exports only what the map lists.
# A C library stands alone: LIBS names system libraries only, never the
# application library (tests/own_symbols_check.sh fails the build's tests if
# one of its functions ends up inside). The source root is on the include
# path for the header-only shared/platform/fd_io.h.
function(trv_c_library)
  cmake_parse_arguments(A "" "NAME;MAP" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${A_NAME}_obj OBJECT ${A_SOURCES})
  target_include_directories(${A_NAME}_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                            PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR} ${A_INCLUDES})
  set_target_properties(${A_NAME}_obj PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_LIBS)
    target_link_libraries(${A_NAME}_obj PUBLIC ${A_LIBS})
  endif()
  add_library(${A_NAME} SHARED $<TARGET_OBJECTS:${A_NAME}_obj>)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  target_link_options(${A_NAME} PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/${A_MAP}")
  if(NOT TRV_SANITIZE AND NOT TRV_FUZZ)
    # Under clang's sanitizers the runtime comes from the executable, so only
    # the plain build can insist that a library resolves all its symbols.
    target_link_options(${A_NAME} PRIVATE "-Wl,--no-undefined")
  endif()
  set_target_properties(${A_NAME} PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_MAP})
  install(TARGETS ${A_NAME} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/trv)
endfunction()

# trv_gtest(<name> SOURCES ... LIBS ... [ENV ...] [LABELS ...])
# A GoogleTest executable whose cases are registered with CTest one by one.
function(trv_gtest name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE TRV_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                             TRV_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # QT_QPA_PLATFORM, TRV_BIN_DIR and TRV_SOURCE_DIR are set by tests/test_main.cpp;
  # ENV adds more (a list; its separators are escaped to survive discovery).
  set(props TIMEOUT ${A_TIMEOUT})
  if(A_ENV)
    string(REPLACE ";" "\\;" env "${A_ENV}")
    list(APPEND props ENVIRONMENT "${env}")
  endif()
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  # Named cases keep their names; values are not pasted into them.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()

# trv_program(<name> CORE <core lib> SOURCES ... [GUI_SOURCES ...])
# A program and its windows module lib<name>_gui.so. The program holds its
# core and the whole shared library and exports them, so the module (Qt, the
# shared dialogs and the program's own windows) links against the program's
# copy and is loaded only when a display is there.
function(trv_program name)
  cmake_parse_arguments(A "" "CORE" "SOURCES;GUI_SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_CORE} trv_shared)
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${A_CORE}>"
                                      "$<TARGET_FILE:trv_shared>" "LINKER:--no-whole-archive")
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_library(${name}_gui MODULE ${CMAKE_SOURCE_DIR}/shared/dialogs/app_gui.cpp ${A_GUI_SOURCES})
  target_include_directories(${name}_gui PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_gui PRIVATE trv_dialogs)
  add_dependencies(${name} ${name}_gui)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/trv)
  install(TARGETS ${name}_gui LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/trv)
endfunction()

# trv_command_link(<program>)
# The command <program> on PATH (<prefix>/bin) as a link to the program where
# it is installed, beside its libraries and windows module (<libdir>/trv).
# The link is relative, so the tree can be moved (a package, DESTDIR).
function(trv_command_link name)
  file(RELATIVE_PATH target ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/trv/${name})
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}\")
    execute_process(COMMAND ${CMAKE_COMMAND} -E create_symlink ${target}
                            \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/${name}\")")
endfunction()
