# Paths and checks shared by the two users of the rendered artwork and the fonts:
#   assets/CMakeLists.txt            renders every image once (target ToviArtwork) and packs the
#                                    editor's images and fonts into the asset archive;
#   presets/resources/CMakeLists.txt compiles the preset browser's images and fonts into the
#                                    plug-in.
# Both include this file; everything here can be run more than once.

set(TOVI_OVERPASS_DIR "${PROJECT_SOURCE_DIR}/assets/fonts/node_modules/@expo-google-fonts/overpass"
    CACHE PATH "The installed @expo-google-fonts/overpass package (npm ci --prefix assets/fonts)")
set(TOVI_ROBOTO_FILE "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
    CACHE FILEPATH "Roboto Regular (Debian package fonts-roboto-unhinted)")

set(TOVI_OVERPASS_REGULAR "${TOVI_OVERPASS_DIR}/400Regular/Overpass_400Regular.ttf")
set(TOVI_OVERPASS_SEMIBOLD "${TOVI_OVERPASS_DIR}/600SemiBold/Overpass_600SemiBold.ttf")

# tools/render-artwork.sh writes the editor images to editor/ and the browser images to browser/
# below this folder, at the sizes their manifests give.
set(TOVI_ARTWORK_DIR "${PROJECT_BINARY_DIR}/artwork")
set(TOVI_EDITOR_MANIFEST "${PROJECT_SOURCE_DIR}/assets/editor/manifest.txt")
set(TOVI_BROWSER_MANIFEST "${PROJECT_SOURCE_DIR}/presets/resources/manifest.txt")

# tovi_artwork_images(<manifest> <out-var>)
# The PNG names a manifest lists ("name width height" lines, '#' comments), in its order. The
# configuration is re-run when the manifest changes.
function(tovi_artwork_images manifest outVar)
    file(STRINGS "${manifest}" lines)
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(REGEX MATCH "^[ \t]*([^ \t]+)" found "${line}")
        if(found)
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
    set(${outVar} "${names}" PARENT_SCOPE)
endfunction()

# tovi_require_overpass(<face-file>...)
# Stops the configuration when an Overpass face is missing or is not the checksummed file of
# assets/fonts/SHA256SUMS.
function(tovi_require_overpass)
    set(sums "${PROJECT_SOURCE_DIR}/assets/fonts/SHA256SUMS")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${sums}")
    file(STRINGS "${sums}" lines)

    foreach(face IN LISTS ARGN)
        if(NOT EXISTS "${face}")
            message(FATAL_ERROR
                "Overpass font not found: ${face}\n"
                "Run the set-up script, tools/setup.sh, or install just the fonts in the source folder:\n"
                "    npm ci --prefix assets/fonts\n"
                "(or point TOVI_OVERPASS_DIR at an installed @expo-google-fonts/overpass package).")
        endif()

        file(RELATIVE_PATH relative "${TOVI_OVERPASS_DIR}" "${face}")
        set(expected "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^([0-9a-f]+)[ *]+(.+)$" AND CMAKE_MATCH_2 STREQUAL relative)
                set(expected "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        file(SHA256 "${face}" actual)
        if(NOT actual STREQUAL expected)
            message(FATAL_ERROR
                "${face} is not the Overpass face listed in assets/fonts/SHA256SUMS.\n"
                "Reinstall the fonts: tools/setup.sh, or npm ci --prefix assets/fonts")
        endif()
    endforeach()
endfunction()

# tovi_require_roboto()
function(tovi_require_roboto)
    if(NOT EXISTS "${TOVI_ROBOTO_FILE}")
        message(FATAL_ERROR
            "Roboto Regular not found: ${TOVI_ROBOTO_FILE}\n"
            "Run the set-up script, tools/setup.sh, or: apt-get install fonts-roboto-unhinted\n"
            "(or set TOVI_ROBOTO_FILE).")
    endif()
endfunction()
