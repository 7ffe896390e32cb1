# Shared helpers: one library per source folder, one GoogleTest binary per test folder.

set(ORBILO_WARNINGS -Wall -Wextra)

# orbilo_library(<target> LINKS <targets...>)
# Collects every .cpp/.h of the calling folder (not its sub-folders that own their own target).
function(orbilo_library target)
    cmake_parse_arguments(ARG "" "" "LINKS;SUBDIRS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub IN LISTS ARG_SUBDIRS)
        file(GLOB_RECURSE more CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
        list(APPEND sources ${more})
    endforeach()
    add_library(${target} STATIC ${sources})
    # Includes name their layer from one root: "sys/Logger.h", "ui/View.h", "api/APIManager.h".
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_compile_options(${target} PRIVATE ${ORBILO_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    orbilo_use_pch(${target})
endfunction()

# Every target precompiles the same Qt header set (reusing one PCH across targets breaks
# when their Qt module definitions differ).
function(orbilo_use_pch target)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()

# orbilo_test(<name> LINKS <targets...>): every .cpp of the calling folder is one test binary.
function(orbilo_test name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${ORBILO_WARNINGS})
    target_link_libraries(${name} PRIVATE testsupport ${ARG_LINKS})
    orbilo_use_pch(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORBILO_ASSETS=${PROJECT_SOURCE_DIR}/assets"
        TIMEOUT 600)
endfunction()
