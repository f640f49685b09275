# Makes the release for pilots: OXR.Frugalyzer-<version>.zip, holding the
# module, README.txt, panel.cfg.txt and the page's folder as Preview/, and its
# SHA-256 in sha256sum's format.
#   cmake -DOXR_MODULE=FILE.gau -DOXR_TEMPLATES=DIR -DOXR_PAGE=DIR
#         -DOXR_VERSION=X.Y.Z "-DOXR_COPYRIGHT=NOTICE"
#         "-DOXR_FILE_TIME=YYYY-MM-DD hh:mm:ss" -DOXR_OUT=DIR
#         [-DOXR_TREE_STATE=FILE] -P make-release.cmake
# OXR_TREE_STATE names the file that tree-state.cmake writes: "-dirty" in it
# marks the zip's name (OXR.Frugalyzer-<version>-dirty.zip) as made from a
# tree with changes its commit does not hold, and says so.
# Zips of other versions or marks in OXR_OUT are removed, so that it holds
# this one and its .sha256 alone. Two makings at once each write a whole zip:
# each stages in a folder of its own and renames its zip and .sha256 into place.
#
# The same inputs give the same bytes, whatever the folders, the clock, the
# time zone, the umask or the inputs' own times: every member is stamped
# OXR_FILE_TIME (UTC) and made -rw-r--r--, the members stand in a fixed
# order, and Info-ZIP's zip writes no extra field (-X: no owner, no further
# times) and no folder entry (-D). CMake's own zip writer is no use here: it
# stores the owner and the files' access and change times.

foreach(name OXR_MODULE OXR_TEMPLATES OXR_PAGE OXR_VERSION OXR_COPYRIGHT OXR_FILE_TIME OXR_OUT)
  if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
    message(FATAL_ERROR "make-release: ${name} is not set")
  endif()
endforeach()
find_program(ZIP_PROGRAM zip REQUIRED)
find_program(TOUCH_PROGRAM touch REQUIRED)

set(mark "")
if(DEFINED OXR_TREE_STATE AND EXISTS "${OXR_TREE_STATE}")
  file(READ "${OXR_TREE_STATE}" mark)
endif()
if(NOT mark STREQUAL "" AND NOT mark STREQUAL "-dirty")
  message(FATAL_ERROR "make-release: ${OXR_TREE_STATE} holds \"${mark}\", neither nothing nor -dirty")
endif()
set(zip_name "OXR.Frugalyzer-${OXR_VERSION}${mark}.zip")
if(mark STREQUAL "-dirty")
  message(STATUS "make-release: the tree has changes its commit does not hold: ${zip_name}")
endif()
# A folder of this making's own, so that another at the same time cannot remove it.
string(RANDOM LENGTH 12 ALPHABET "0123456789abcdef" making)
set(stage "${OXR_OUT}/members-${making}")
file(MAKE_DIRECTORY "${stage}")

# The members, in the order the zip lists them. Text for Windows: CRLF.
set(members OXR.Frugalyzer.gau README.txt panel.cfg.txt)
file(COPY_FILE "${OXR_MODULE}" "${stage}/OXR.Frugalyzer.gau")
configure_file("${OXR_TEMPLATES}/README.txt.in" "${stage}/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${OXR_TEMPLATES}/panel.cfg.txt.in" "${stage}/panel.cfg.txt" @ONLY NEWLINE_STYLE CRLF)
# The page as it is built, after them, its files in the order of their paths.
if(NOT EXISTS "${OXR_PAGE}/index.html")
  message(FATAL_ERROR "make-release: ${OXR_PAGE} holds no page (index.html)")
endif()
file(GLOB_RECURSE page_files LIST_DIRECTORIES false RELATIVE "${OXR_PAGE}" "${OXR_PAGE}/*")
list(SORT page_files)
foreach(page_file IN LISTS page_files)
  get_filename_component(page_folder "${stage}/Preview/${page_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${page_folder}")
  file(COPY_FILE "${OXR_PAGE}/${page_file}" "${stage}/Preview/${page_file}")
  list(APPEND members "Preview/${page_file}")
endforeach()
# In the zip the page stands beside the gauge itself, and says so in place
# of offering a download; it carries the module's bytes (hexadecimal), the
# very file above it, to copy into the simulator's Gauges folder itself.
file(READ "${OXR_MODULE}" module_hex HEX)
file(WRITE "${stage}/Preview/release.js"
  "// The page in the release zip: the gauge lies in the folder above.\nglobalThis.oxrRelease = {inRelease: true};\n"
  "// OXR.Frugalyzer.gau, for the page to install.\nglobalThis.oxrGaugeModuleHex = \"${module_hex}\";\n")

list(TRANSFORM members PREPEND "${stage}/" OUTPUT_VARIABLE paths)
file(CHMOD ${paths} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
                        "${TOUCH_PROGRAM}" -d "${OXR_FILE_TIME}" ${paths}
                COMMAND_ERROR_IS_FATAL ANY)
# ZIP and ZIPOPT would add options of the caller's to zip's own.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=ZIP --unset=ZIPOPT TZ=UTC
                        "${ZIP_PROGRAM}" -X -D -9 -q "../${zip_name}.${making}" ${members}
                WORKING_DIRECTORY "${stage}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")

file(SHA256 "${OXR_OUT}/${zip_name}.${making}" digest)
file(WRITE "${OXR_OUT}/${zip_name}.sha256.${making}" "${digest}  ${zip_name}\n")
file(RENAME "${OXR_OUT}/${zip_name}.${making}" "${OXR_OUT}/${zip_name}")
file(RENAME "${OXR_OUT}/${zip_name}.sha256.${making}" "${OXR_OUT}/${zip_name}.sha256")
file(GLOB earlier "${OXR_OUT}/OXR.Frugalyzer-*.zip" "${OXR_OUT}/OXR.Frugalyzer-*.zip.sha256")
list(REMOVE_ITEM earlier "${OXR_OUT}/${zip_name}" "${OXR_OUT}/${zip_name}.sha256")
if(earlier)
  file(REMOVE ${earlier})
endif()
