# Shared helpers: one library per source folder, one GoogleTest binary per test folder.

set(ORBILO_WARNINGS -Wall -Wextra)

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

# orbilo_test(<name> LINKS <targets...> [NO_WIDGETS]): every .cpp of the calling folder is one
# test binary. NO_WIDGETS: the shared main starts a QGuiApplication instead of a QApplication,
# so a binary of a widget-free layer links no Qt Widgets at all.
function(orbilo_test name)
    cmake_parse_arguments(ARG "NO_WIDGETS" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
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
