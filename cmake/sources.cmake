# Each layer's library takes every .cpp under its folder, so adding a file needs no CMake edit.
function(frothly_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${found} PARENT_SCOPE)
endfunction()
