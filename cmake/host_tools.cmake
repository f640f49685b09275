# The parts of a cross build that run on the build machine, built natively
# from the same sources in a folder of this build's own: bezelgen, which
# draws the bezel bitmap that the Windows module embeds, the Linux module
# with its trace driver, which the differential run compares the Windows
# module with, and the page (its WebAssembly gauge built by the same clang
# and lld as the wasm preset's), which the release zip carries. So the win32
# preset needs no other preset's folder.
include(ExternalProject)
include(ProcessorCount)
ProcessorCount(oxr_host_jobs)
if(oxr_host_jobs EQUAL 0)
  set(oxr_host_jobs 2)
endif()

set(OXR_HOST_TOOLS_DIR "${CMAKE_BINARY_DIR}/host-tools")
ExternalProject_Add(host_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${OXR_HOST_TOOLS_DIR}"
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DOXR_BUILD_TESTS=OFF -DOXR_BUILD_BENCH=OFF -DOXR_BUILD_FUZZ=OFF
    -DOXR_BUILD_PROOF=${OXR_BUILD_PROOF} -DOXR_BUILD_TOOLS=ON -DOXR_BUILD_WEB=ON
    -DCMAKE_EXPORT_COMPILE_COMMANDS=OFF
  # Its own jobs: a build tool of its own, outside the outer one's job server.
  BUILD_COMMAND "${CMAKE_COMMAND}" -E env MAKEFLAGS= "${CMAKE_COMMAND}" --build <BINARY_DIR> --parallel ${oxr_host_jobs}
    --target bezel_bitmap gauge_module $<$<BOOL:${OXR_BUILD_PROOF}>:session_trace>
  INSTALL_COMMAND ""
  # The native build knows its own dependencies; let it look every time.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${OXR_HOST_TOOLS_DIR}/bezel.bmp")

# The page as the release zip carries it, built in the same folder when the
# release is made.
set(OXR_HOST_PAGE_DIR "${OXR_HOST_TOOLS_DIR}/site")
add_custom_target(host_page
  COMMAND "${CMAKE_COMMAND}" -E env MAKEFLAGS= "${CMAKE_COMMAND}" --build "${OXR_HOST_TOOLS_DIR}"
          --parallel ${oxr_host_jobs} --target web_site
  BYPRODUCTS "${OXR_HOST_PAGE_DIR}/index.html"
  COMMENT "The page, natively, for the release zip"
  VERBATIM)
add_dependencies(host_page host_tools)
