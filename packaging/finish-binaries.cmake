# Run by cpack after it has installed the package's files into its staging folder: strips the
# programs and the plug-in binaries the way Debian strips them, and makes the plug-ins plain
# (non-executable) shared objects. CPACK_STRIP_FILES strips only installed targets, and the
# plug-ins are copied as parts of their bundles, with the build's file modes.
file(GLOB_RECURSE plugins "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.so")
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(binary IN LISTS plugins programs)
    execute_process(
        COMMAND "${CPACK_TOVI_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note "${binary}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot strip ${binary}")
    endif()
endforeach()
foreach(plugin IN LISTS plugins)
    file(CHMOD "${plugin}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
