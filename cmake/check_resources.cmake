# Fails when the resource folder lacks a file that the build should have put there (a picture
# variant or a font), or when the splash is not 640 x 1136 pixels.
#   cmake -DMANIFEST=<build/resource-manifest.txt> -DRESOURCE_DIR=<build/resources> -P check_resources.cmake
file(STRINGS "${MANIFEST}" _expected)
set(_missing "")
foreach(_file IN LISTS _expected)
  if(NOT EXISTS "${_file}")
    list(APPEND _missing "  ${_file}")
  endif()
endforeach()
if(_missing)
  list(JOIN _missing "\n" _report)
  message(FATAL_ERROR "Missing from the resource folder (build the frothly_resources target):\n${_report}")
endif()

# PNG: 8-byte signature, IHDR length and type, then width and height as big-endian 32-bit numbers.
set(_splash "${RESOURCE_DIR}/Default-568h@2x.png")
file(READ "${_splash}" _header OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${_header}" 0 8 _w)
string(SUBSTRING "${_header}" 8 8 _h)
math(EXPR _w "0x${_w}")
math(EXPR _h "0x${_h}")
if(NOT _w EQUAL 640 OR NOT _h EQUAL 1136)
  message(FATAL_ERROR "${_splash} is ${_w} x ${_h} pixels, not 640 x 1136")
endif()
list(LENGTH _expected _count)
message(STATUS "resources: ${_count} files present, splash 640 x 1136")
