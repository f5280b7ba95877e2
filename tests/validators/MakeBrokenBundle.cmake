# Makes a copy of the VST3 bundle SOURCE at TARGET whose binary is a text file, so no host can load
# it: the validators must fail on it.
file(REMOVE_RECURSE "${TARGET}")
get_filename_component(parent "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
file(COPY "${SOURCE}/" DESTINATION "${TARGET}")
file(GLOB binaries "${TARGET}/Contents/*/*.so")
if(NOT binaries)
    message(FATAL_ERROR "no binary in ${SOURCE}")
endif()
foreach(binary IN LISTS binaries)
    file(WRITE "${binary}" "not a shared library\n")
endforeach()
