# Makes the release for pilots: OXR.Frugalyzer-<version>.zip, holding the
# module, README.txt and panel.cfg.txt, and its SHA-256 in sha256sum's format.
#   cmake -DOXR_MODULE=FILE.gau -DOXR_TEMPLATES=DIR -DOXR_VERSION=X.Y.Z
#         "-DOXR_COPYRIGHT=NOTICE" "-DOXR_FILE_TIME=YYYY-MM-DD hh:mm:ss"
#         -DOXR_OUT=DIR -P make-release.cmake
# Zips of other versions in OXR_OUT are removed, so that it holds this one
# and its .sha256 alone.
#
# The same inputs give the same bytes, whatever the folders, the clock, the
# time zone, the umask or the inputs' own times: every member is stamped
# OXR_FILE_TIME (UTC) and made -rw-r--r--, the members stand in a fixed
# order, and Info-ZIP's zip writes no extra field (-X: no owner, no further
# times) and no folder entry (-D). CMake's own zip writer is no use here: it
# stores the owner and the files' access and change times.

foreach(name OXR_MODULE OXR_TEMPLATES OXR_VERSION OXR_COPYRIGHT OXR_FILE_TIME OXR_OUT)
  if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
    message(FATAL_ERROR "make-release: ${name} is not set")
  endif()
endforeach()
find_program(ZIP_PROGRAM zip REQUIRED)
find_program(TOUCH_PROGRAM touch REQUIRED)

set(zip_name "OXR.Frugalyzer-${OXR_VERSION}.zip")
set(stage "${OXR_OUT}/members")
file(GLOB earlier "${OXR_OUT}/OXR.Frugalyzer-*.zip" "${OXR_OUT}/OXR.Frugalyzer-*.zip.sha256")
file(REMOVE_RECURSE ${earlier} "${stage}")
file(MAKE_DIRECTORY "${stage}")

# The members, in the order the zip lists them. Text for Windows: CRLF.
set(members OXR.Frugalyzer.gau README.txt panel.cfg.txt)
file(COPY_FILE "${OXR_MODULE}" "${stage}/OXR.Frugalyzer.gau")
configure_file("${OXR_TEMPLATES}/README.txt.in" "${stage}/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${OXR_TEMPLATES}/panel.cfg.txt.in" "${stage}/panel.cfg.txt" @ONLY NEWLINE_STYLE CRLF)

list(TRANSFORM members PREPEND "${stage}/" OUTPUT_VARIABLE paths)
file(CHMOD ${paths} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
                        "${TOUCH_PROGRAM}" -d "${OXR_FILE_TIME}" ${paths}
                COMMAND_ERROR_IS_FATAL ANY)
# ZIP and ZIPOPT would add options of the caller's to zip's own.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=ZIP --unset=ZIPOPT TZ=UTC
                        "${ZIP_PROGRAM}" -X -D -9 -q "../${zip_name}" ${members}
                WORKING_DIRECTORY "${stage}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")

file(SHA256 "${OXR_OUT}/${zip_name}" digest)
file(WRITE "${OXR_OUT}/${zip_name}.sha256" "${digest}  ${zip_name}\n")
