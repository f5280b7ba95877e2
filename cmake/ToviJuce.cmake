# JUCE, compiled once per build configuration.
#
# JUCE ships its modules as INTERFACE libraries whose sources are compiled into every target that
# links them. Here the module sources are taken out of those INTERFACE libraries and compiled into
# one static library, `tovi_juce`; every other target (the plug-in's code, the plug-in formats,
# the tools, the tests and the benchmarks) links `tovi_juce` and from the module targets gets only
# their include paths, definitions and system libraries. So every program of the build runs the
# same JUCE, built with the same settings.
#
# One set of settings serves all of them:
#   - hosting of VST3 and LV2 plug-ins is on: the tools, tests and benchmarks load the built
#     bundles through it. The plug-in binaries link with --exclude-libs and --gc-sections
#     (tovi_link_as_plugin), so the hosting code they never call is dropped and nothing of the
#     library is exported from them;
#   - the FLAC and Ogg Vorbis codecs are on (tovi-render reads FLAC); the plug-in never reads audio
#     files: the codec code drops out of its binaries the same way, and they do not link the
#     codec libraries;
#   - the module code is built with the plug-in's name and as its standalone app, which is what
#     JUCE reads at run time (the JACK client's name, no splash-screen component);
#   - position-independent, with hidden symbols, as a library linked into plug-ins must be.

# Settings every JUCE build of this project needs on Debian's JUCE packages, and the settings the
# one library is built with (they are part of its interface: JUCE's headers read them).
set(TOVI_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# A sanitizer build, which only runs the concurrency stress tests, hosts no plug-ins. It counts
# JUCE's objects (and ours that declare a leak detector): an object still alive when the program
# ends is reported on its standard error ("JUCE Assertion failure in juce_LeakedObjectDetector.h"),
# which fails the stress tests (tests/stress/CMakeLists.txt).
if(TOVI_SANITIZER)
    list(APPEND TOVI_JUCE_DEFINITIONS JUCE_CHECK_MEMORY_LEAKS=1 JUCE_LOG_ASSERTIONS=1)
else()
    list(APPEND TOVI_JUCE_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
endif()

# GCC 12 reports a false dangling-pointer warning inside JUCE's ListenerList.
set(TOVI_WARNING_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# Debian's juce_audio_formats uses the system codec libraries.
find_package(PkgConfig REQUIRED)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(TOVI_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
endif()

# The JUCE headers every target of ours sees precompiled (tovi_precompile_juce_headers).
set(TOVI_JUCE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_processors/juce_audio_processors.h>)

# tovi_add_juce_library(<modules...>)
# Makes `tovi_juce`, the static library of the given modules (their dependencies must be among
# them), and empties the module targets' sources, so that no other target compiles them again.
function(tovi_add_juce_library)
    add_library(tovi_juce STATIC)
    foreach(module IN LISTS ARGN)
        get_target_property(sources ${module} INTERFACE_SOURCES)
        if(sources)
            target_sources(tovi_juce PRIVATE ${sources})
        endif()
        set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "")
        target_link_libraries(tovi_juce PUBLIC juce::${module})
    endforeach()

    target_link_libraries(tovi_juce PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
    target_compile_definitions(tovi_juce
        PUBLIC ${TOVI_JUCE_DEFINITIONS}
        PRIVATE JucePlugin_Name="${TOVI_PRODUCT_NAME}" JucePlugin_Build_Standalone=1)
    target_compile_options(tovi_juce
        PUBLIC ${TOVI_WARNING_OPTIONS}
        PRIVATE -ffunction-sections -fdata-sections)
    target_compile_features(tovi_juce PUBLIC cxx_std_17)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # The codec libraries go to the programs that may read audio files, not to the plug-in's
        # binaries (tovi_link_as_plugin), which never do: their link drops the codec code.
        target_link_libraries(tovi_juce PUBLIC
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
            "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:TOVI_PLUGIN_BINARY>>>:PkgConfig::TOVI_CODECS>")
    endif()
    set_target_properties(tovi_juce PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# tovi_add_plugin_code(<name> [INCLUDE_ROOT <folder>] SOURCES <sources...>)
# One layer of the plug-in's code (README "Layout"): a static library built to be linked into the
# plug-in's binaries (position-independent, hidden symbols), reusing JUCE's headers precompiled for
# that. Its sources include from INCLUDE_ROOT (the source tree by default); it links only the
# layers below it.
function(tovi_add_plugin_code name)
    cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "SOURCES" ${ARGN})
    if(NOT ARG_INCLUDE_ROOT)
        set(ARG_INCLUDE_ROOT "${PROJECT_SOURCE_DIR}")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${ARG_INCLUDE_ROOT}")
    target_link_libraries(${name} PUBLIC tovi_juce)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_precompile_headers(${name} REUSE_FROM tovi_plugin_headers)
endfunction()

# tovi_keep_own_plugin_client_unit(<format>)
# JUCE's wrapper target for one plug-in format compiles every format's unit (all but its own
# empty): keeps just its own.
function(tovi_keep_own_plugin_client_unit format)
    get_target_property(sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "/juce_audio_plugin_client_${format}\\.cpp$")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

# tovi_link_as_plugin(<target>)
# For a binary a host loads (or the standalone app): the parts of the static libraries it never
# calls are dropped, and the symbols of those libraries stay inside it, so it exports its entry
# points only and carries no hosting code. A plug-in module stays loaded once a host has loaded it:
# JUCE's shared message thread and other statics are not built to be unmapped and mapped again in
# one process.
function(tovi_link_as_plugin target)
    set_target_properties(${target} PROPERTIES TOVI_PLUGIN_BINARY ON)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(${target} PRIVATE "LINKER:--gc-sections" "LINKER:--exclude-libs,ALL" "LINKER:--as-needed")
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "MODULE_LIBRARY")
            target_link_options(${target} PRIVATE "LINKER:-z,nodelete")
        endif()
    endif()
endfunction()

# tovi_precompile_juce_headers(<target> [<more headers>...])
# Precompiles JUCE's headers (and the given ones) for `target`. Targets built with the same
# compiler settings share them with target_precompile_headers(<other> REUSE_FROM <target>).
function(tovi_precompile_juce_headers target)
    target_precompile_headers(${target} PRIVATE ${TOVI_JUCE_HEADERS} ${ARGN})
endfunction()

# tovi_add_precompiled_juce_headers(<name> [FOR_PLUGIN_CODE])
# A target that only holds JUCE's precompiled headers for others to reuse: for code linked into
# the plug-in's binaries (FOR_PLUGIN_CODE: position-independent, hidden symbols) or for programs.
function(tovi_add_precompiled_juce_headers name)
    cmake_parse_arguments(ARG "FOR_PLUGIN_CODE" "" "" ${ARGN})
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Holds the precompiled headers of ${name}.\n")
    add_library(${name} OBJECT "${source}")
    target_link_libraries(${name} PRIVATE tovi_juce)
    if(ARG_FOR_PLUGIN_CODE)
        set_target_properties(${name} PROPERTIES
            POSITION_INDEPENDENT_CODE ON
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN ON)
    endif()
    tovi_precompile_juce_headers(${name})
endfunction()
