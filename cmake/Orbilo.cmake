# Shared helpers: one library per source folder, one GoogleTest binary per test folder.

set(ORBILO_WARNINGS -Wall -Wextra)

# Unity builds: a library or test binary with many sources compiles them in batches, one
# translation unit per batch, which cuts the cold build (each unit pays for the Qt headers,
# template instantiations and debug information once). Helpers in anonymous namespaces must
# therefore have names unique within their target. Turn it off (-DORBILO_UNITY_BUILD=OFF) for
# quicker rebuilds of one file.
option(ORBILO_UNITY_BUILD "Compile large targets in unity batches" ON)
set(ORBILO_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
set(ORBILO_UNITY_MIN_SOURCES 16 CACHE STRING "Targets with at least this many sources use unity batches")

function(orbilo_use_unity target)
    set(sources ${ARGN})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(ORBILO_UNITY_BUILD AND count GREATER_EQUAL ORBILO_UNITY_MIN_SOURCES)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORBILO_UNITY_BATCH})
        # A batch includes the .cpp files, so GCC takes them for headers and warns about a class
        # whose field has a type from the file's anonymous namespace; in a .cpp that is sound.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# orbilo_library(<target> LINKS <targets...> [FILES <names...>] [EXCLUDE <names...>])
# Collects every .cpp/.h of the calling folder (not its sub-folders that own their own target).
# A folder split into two targets without moving a header names one part's files (base names,
# no extension) as FILES of that target and as EXCLUDE of the other.
function(orbilo_library target)
    cmake_parse_arguments(ARG "" "" "LINKS;SUBDIRS;FILES;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(ARG_FILES OR ARG_EXCLUDE)
        set(kept)
        foreach(source IN LISTS sources)
            get_filename_component(base ${source} NAME_WE)
            if(ARG_FILES)
                list(FIND ARG_FILES ${base} index)
                if(index GREATER -1)
                    list(APPEND kept ${source})
                endif()
            else()
                list(FIND ARG_EXCLUDE ${base} index)
                if(index EQUAL -1)
                    list(APPEND kept ${source})
                endif()
            endif()
        endforeach()
        set(sources ${kept})
    endif()
    foreach(sub IN LISTS ARG_SUBDIRS)
        file(GLOB_RECURSE more CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
        list(APPEND sources ${more})
    endforeach()
    add_library(${target} STATIC ${sources})
    orbilo_use_unity(${target} ${sources})
    # Includes name their layer from one root: "sys/Logger.h", "ui/View.h", "api/APIManager.h".
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_compile_options(${target} PRIVATE ${ORBILO_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
    orbilo_use_pch(${target})
endfunction()

# One precompiled header, built once by orbilo_pch and reused by every library and test.
# GCC accepts a precompiled header when every macro defined while it was built is defined the
# same way in the compile that uses it; extra macros (QT_WIDGETS_LIB, GTEST_HAS_PTHREAD, a
# target's own definitions) do no harm as long as the header never tests them. So orbilo_pch
# links Qt Core alone: its definitions are the subset that every target shares.
if(NOT TARGET orbilo_pch)
    add_library(orbilo_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(orbilo_pch PRIVATE Qt6::Core)
    target_compile_options(orbilo_pch PRIVATE ${ORBILO_WARNINGS})
    target_precompile_headers(orbilo_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
    set_target_properties(orbilo_pch PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
endif()

function(orbilo_use_pch target)
    target_precompile_headers(${target} REUSE_FROM orbilo_pch)
    # With this GCC preprocesses a user of the header to a reference to the .gch instead of
    # the whole Qt text, so ccache hashes the .gch itself, quickly.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fpch-preprocess)
    endif()
endfunction()

# orbilo_test(<name> LINKS <targets...> [NO_WIDGETS]): every .cpp of the calling folder is one
# test binary. NO_WIDGETS: the shared main starts a QGuiApplication instead of a QApplication,
# so a binary of a widget-free layer links no Qt Widgets at all.
function(orbilo_test name)
    cmake_parse_arguments(ARG "NO_WIDGETS" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    orbilo_use_unity(${name} ${sources})
    target_compile_options(${name} PRIVATE ${ORBILO_WARNINGS})
    if(ARG_NO_WIDGETS)
        target_link_libraries(${name} PRIVATE testmain_gui ${ARG_LINKS})
    else()
        target_link_libraries(${name} PRIVATE testmain ${ARG_LINKS})
    endif()
    orbilo_use_pch(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORBILO_ASSETS=${PROJECT_SOURCE_DIR}/assets"
        TIMEOUT 600)
endfunction()

# orbilo_path_constant(<target> <name> <path>): defines `extern const char <name>[]` holding a
# path of this checkout or build in one generated source of its own. A path passed as a compile
# definition instead would be part of every compile of the target, and the compile cache could
# then serve no clone in another folder.
function(orbilo_path_constant target name path)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT
        "// Generated by CMake: a path of this build.\nextern const char ${name}[];\nconst char ${name}[] = \"${path}\";\n")
    target_sources(${target} PRIVATE ${file})
    set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
        SKIP_PRECOMPILE_HEADERS ON)
endfunction()
