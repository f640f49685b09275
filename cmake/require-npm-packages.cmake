# Stops a build step that runs Node with the npm packages of package-lock.json
# (esbuild, playwright-core) when they are not installed, with one line that
# says what to do, in place of Node's stack of a module not found.
#   cmake -DOXR_NODE=PROGRAM -DOXR_SOURCE=TREE -DOXR_PACKAGES="esbuild;..." -P require-npm-packages.cmake
set(missing "")
if(NOT OXR_NODE OR NOT EXISTS "${OXR_NODE}")
  set(missing "node")
endif()
foreach(package IN LISTS OXR_PACKAGES)
  if(NOT EXISTS "${OXR_SOURCE}/node_modules/${package}/package.json")
    list(APPEND missing "${package}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "missing ${missing}: run `make deps` (it installs the npm packages of package-lock.json)")
endif()
