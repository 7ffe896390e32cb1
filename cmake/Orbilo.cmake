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

# Precompiled headers, each built once and reused by every target of its kind: orbilo_pch
# (cmake/pch.h: Qt Core and the standard library) for the targets without widgets,
# orbilo_pch_widgets (cmake/pch_widgets.h: and Qt Widgets) for those with, and for the test
# binaries the same two with GoogleTest and GoogleMock (cmake/pch_tests.h), which every test
# batch would otherwise parse anew. GCC accepts a precompiled header when every macro defined
# while it was built is defined the same way in the compile that uses it; extra macros
# (QT_NETWORK_LIB, a target's own definitions) do no harm as long as the header never tests
# them. So each header's target links the least its kind shares: Qt Core; Qt Widgets; and
# GoogleTest with Qt Gui or Qt Widgets.
function(orbilo_precompiled_header name header)
    if(TARGET ${name})
        return()
    endif()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_compile_options(${name} PRIVATE ${ORBILO_WARNINGS})
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/${header})
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
endfunction()
orbilo_precompiled_header(orbilo_pch pch.h Qt6::Core)
orbilo_precompiled_header(orbilo_pch_widgets pch_widgets.h Qt6::Widgets)

# Whether a target links Qt Widgets, itself or through a target that does.
function(orbilo_links_widgets target out)
    set(found FALSE)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
        if(link MATCHES "^Qt6::(Widgets|WebEngineWidgets)$")
            set(found TRUE)
        elseif(TARGET ${link})
            get_target_property(widgets ${link} ORBILO_WIDGETS)
            if(widgets)
                set(found TRUE)
            endif()
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# orbilo_use_pch(<target> [TEST]): TEST for a test binary (its links decide Gui or Widgets).
function(orbilo_use_pch target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    orbilo_links_widgets(${target} widgets)
    set_target_properties(${target} PROPERTIES ORBILO_WIDGETS ${widgets})
    if(ARG_TEST AND widgets)
        orbilo_precompiled_header(orbilo_pch_tests pch_tests.h
            Qt6::Widgets GTest::gtest GTest::gmock)
        set(pch orbilo_pch_tests)
    elseif(ARG_TEST)
        orbilo_precompiled_header(orbilo_pch_tests_gui pch_tests_gui.h
            Qt6::Gui GTest::gtest GTest::gmock)
        set(pch orbilo_pch_tests_gui)
    elseif(widgets)
        set(pch orbilo_pch_widgets)
    else()
        set(pch orbilo_pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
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
    # The test code itself at -O1 (the libraries it tests keep the build type's -O2): a third
    # less compile time for test batches, no measurable difference in the run. The shared
    # precompiled header stays valid, since -O1 defines the same macros.
    target_compile_options(${name} PRIVATE ${ORBILO_WARNINGS}
        $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
    if(ARG_NO_WIDGETS)
        target_link_libraries(${name} PRIVATE testmain_gui ${ARG_LINKS})
    else()
        target_link_libraries(${name} PRIVATE testmain ${ARG_LINKS})
    endif()
    orbilo_use_pch(${name} TEST)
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
