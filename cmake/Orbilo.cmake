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
    if(NOT ORBILO_UNITY_BUILD OR count LESS ORBILO_UNITY_MIN_SOURCES)
        return()
    endif()
    # The batches are written here rather than by CMake's own UNITY_BUILD, whose batches include
    # each source by its absolute path: the text of every batch (and __FILE__ inside it) would
    # then differ from one checkout folder to the next, and the compile cache could serve a
    # clean clone none of them. These include each source relative to the batch, and the build
    # folder sits at the same place in every checkout.
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
    set(batches)
    set(content "")
    set(inBatch 0)
    set(batched)
    foreach(source IN LISTS sources)
        # A source that includes its own moc output stays a unit of its own, so AUTOMOC sees it.
        file(STRINGS "${source}" ownMoc REGEX "#include \"[^\"]*\\.moc\"")
        if(ownMoc)
            continue()
        endif()
        file(RELATIVE_PATH relative "${dir}" "${source}")
        string(APPEND content "#include \"${relative}\"\n")
        list(APPEND batched "${source}")
        math(EXPR inBatch "${inBatch} + 1")
        if(inBatch EQUAL ORBILO_UNITY_BATCH)
            list(LENGTH batches index)
            file(CONFIGURE OUTPUT "${dir}/unity_${index}.cxx" CONTENT "${content}")
            list(APPEND batches "${dir}/unity_${index}.cxx")
            set(content "")
            set(inBatch 0)
        endif()
    endforeach()
    if(inBatch GREATER 0)
        list(LENGTH batches index)
        file(CONFIGURE OUTPUT "${dir}/unity_${index}.cxx" CONTENT "${content}")
        list(APPEND batches "${dir}/unity_${index}.cxx")
    endif()
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batches})
    set_source_files_properties(${batches} PROPERTIES SKIP_AUTOGEN ON)
    # A batch includes the .cpp files, so GCC takes them for headers and warns about a class
    # whose field has a type from the file's anonymous namespace; in a .cpp that is sound.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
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

# orbilo_test(<name> LINKS <targets...> [NO_WIDGETS] [NO_UNITY]): every .cpp of the calling
# folder is one test binary. NO_WIDGETS: the shared main starts a QGuiApplication instead of a
# QApplication, so a binary of a widget-free layer links no Qt Widgets at all. NO_UNITY: each
# source compiles alone (for fixtures whose helper names clash).
function(orbilo_test name)
    cmake_parse_arguments(ARG "NO_WIDGETS;NO_UNITY" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    if(NOT ARG_NO_UNITY)
        orbilo_use_unity(${name} ${sources})
    endif()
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

# orbilo_module(<target> <file name> USER <target> ENTRY <constant> LINKS <libraries...>
#               SOURCES <files...>): a module of an outside library that only some screens need,
# built into build/plugins as lib<file name>.so and loaded on first use (sys/Module.h) by the
# target USER, which gets the module's path as `extern const char <constant>[]` and builds it
# before itself. The module links only LINKS (the outside library, Qt), never a target of ours.
function(orbilo_module target fileName)
    cmake_parse_arguments(ARG "" "USER;ENTRY" "LINKS;SOURCES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_compile_options(${target} PRIVATE ${ORBILO_WARNINGS})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${fileName}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
    add_dependencies(${ARG_USER} ${target})
    orbilo_path_constant(${ARG_USER} ${ARG_ENTRY}
        "${CMAKE_BINARY_DIR}/plugins/${CMAKE_SHARED_MODULE_PREFIX}${fileName}${CMAKE_SHARED_MODULE_SUFFIX}")
endfunction()

# orbilo_project_moc(): every AUTOMOC target of the project runs moc through cmake/moc.sh.in,
# which keeps only the project's include folders (see there why). Called once, after every
# folder is added. Each target gets a copy of its own that names a digest of the target's
# sources: AUTOMOC reruns only when its program or a file it read last time changed, so a header
# added since (a new class with Q_OBJECT) would get no moc output and its class no vtable; a new
# source list now rewrites the copy, and that reruns it.
function(orbilo_project_moc)
    get_target_property(real Qt6::moc IMPORTED_LOCATION)
    if(NOT real)
        return()
    endif()
    set(ORBILO_MOC_REAL "${real}")
    set(ORBILO_MOC_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
    set(ORBILO_MOC_BINARY_DIR "${PROJECT_BINARY_DIR}")
    set(pending "${PROJECT_SOURCE_DIR}")
    while(pending)
        list(POP_FRONT pending dir)
        get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${subdirs})
        get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(NOT automoc)
                continue()
            endif()
            get_target_property(sources ${target} SOURCES)
            list(SORT sources)
            string(MD5 ORBILO_MOC_SOURCES "${sources}")
            get_target_property(binaryDir ${target} BINARY_DIR)
            set(wrapper "${binaryDir}/CMakeFiles/${target}_moc.sh")
            configure_file("${PROJECT_SOURCE_DIR}/cmake/moc.sh.in" "${wrapper}" @ONLY
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
        endforeach()
    endwhile()
endfunction()
