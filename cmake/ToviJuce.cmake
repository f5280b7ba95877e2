# Helpers for compiling JUCE modules once per library and sharing them.
#
# JUCE ships its modules as INTERFACE libraries whose sources are compiled into every target that
# links them. Our libraries link the modules PRIVATE, so the module code is compiled exactly once,
# and consumers pick up the include paths and definitions through tovi_use_juce_library.

# Settings every JUCE build of this project needs on Debian's JUCE packages.
set(TOVI_JUCE_DEFINITIONS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# A sanitizer build also counts JUCE's objects (and ours that declare a leak detector): an object
# still alive when the program ends is reported on its standard error ("JUCE Assertion failure in
# juce_LeakedObjectDetector.h"), which fails the stress tests (tests/stress/CMakeLists.txt).
if(TOVI_SANITIZER)
    list(APPEND TOVI_JUCE_DEFINITIONS JUCE_CHECK_MEMORY_LEAKS=1 JUCE_LOG_ASSERTIONS=1)
endif()

# GCC 12 reports a false dangling-pointer warning inside JUCE's ListenerList.
set(TOVI_WARNING_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# Debian's juce_audio_formats uses the system codec libraries.
find_package(PkgConfig REQUIRED)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    pkg_check_modules(TOVI_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
endif()

# Makes `consumer` compile against the JUCE headers with exactly the settings `provider` was built
# with, and link `provider` (which already holds the compiled module code).
function(tovi_use_juce_library consumer provider)
    target_link_libraries(${consumer} PRIVATE ${provider})
    target_include_directories(${consumer} PRIVATE
        $<TARGET_PROPERTY:${provider},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${consumer} PRIVATE
        $<TARGET_PROPERTY:${provider},COMPILE_DEFINITIONS>)
    target_compile_features(${consumer} PRIVATE cxx_std_17)
endfunction()

# A plain static library holding the given JUCE modules, for code that is not part of the plug-in
# (the command-line host and the hosting tests).
#   tovi_add_juce_library(<name> MODULES <modules...> [DEFINITIONS <defs...>])
function(tovi_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_libraries(${name} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        if("juce::juce_audio_formats" IN_LIST ARG_MODULES)
            target_link_libraries(${name} PUBLIC PkgConfig::TOVI_CODECS)
        endif()
    endif()
    target_compile_definitions(${name} PUBLIC ${TOVI_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    target_compile_options(${name} PUBLIC ${TOVI_WARNING_OPTIONS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
