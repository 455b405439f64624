# Builds the app's resource folder, ${FROTHLY_RESOURCE_DIR} (build/resources): the pictures rendered
# from their SVG sources and the fonts of the font map. Target `frothly_resources` makes all of it.
#
# Pictures. Every SVG under assets/ and images/ is named after the picture it becomes plus ".svg";
# the output keeps the source's folder:
#   assets/ring4.png.svg     -> assets/ring4.png, ring4@2x.png, ring4@3x.png, ring4@4x.png
#                               at 1x, 2x, 3x and 4x of the SVG's own width and height
#   images/app-bg.jpg.svg    -> images/app-bg.jpg and its @2x/@3x/@4x, as JPEG on white
#   images/_root/NAME.svg    -> NAME at the root of the resource folder, for the pictures the app
#                               loads without a folder (the splash "Default-568h@2x.png")
# A name that already carries "@2x", "@3x" or "@4x" is rendered once, under that name, at 1x of its
# SVG size. Each SVG is one build step, so only changed sources render again. assets/STYLE.md says
# how to draw one.
#
# Fonts. fonts/fontmap.json maps the app's font names to files of Debian font packages
# ("source" under FROTHLY_FONT_ROOT); the files and the map itself are copied to fonts/ in the
# resource folder. Configuration stops, naming the package, when a file is not installed.

set(FROTHLY_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resources")
set(FROTHLY_RESOURCE_DIR "${FROTHLY_RESOURCE_DIR}" CACHE INTERNAL
    "Folder the app and the tests load pictures and fonts from")
set(FROTHLY_FONT_ROOT "/usr/share/fonts" CACHE PATH "Where the Debian font packages put their files")

add_subdirectory(${CMAKE_SOURCE_DIR}/tools/asset_render ${CMAKE_BINARY_DIR}/tools/asset_render)

set(_frothly_resource_outputs "")   # every file the resource folder should hold, absolute

# --- Pictures -------------------------------------------------------------------------------------

file(GLOB_RECURSE _frothly_svgs CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}"
     "${CMAKE_SOURCE_DIR}/assets/*.svg" "${CMAKE_SOURCE_DIR}/images/*.svg")
list(SORT _frothly_svgs)

foreach(_src IN LISTS _frothly_svgs)
  string(REGEX REPLACE "\\.svg$" "" _name "${_src}")
  string(REGEX REPLACE "^images/_root/" "" _name "${_name}")
  if(NOT _name MATCHES "^(.*)\\.(png|jpg|jpeg)$")
    message(FATAL_ERROR "${_src}: name a picture source after the file it becomes plus \".svg\" "
                        "(for example assets/icon-cash.png.svg or images/app-bg.jpg.svg)")
  endif()
  set(_stem "${CMAKE_MATCH_1}")
  set(_ext "${CMAKE_MATCH_2}")

  set(_render_args "")
  set(_outs "")
  if(_stem MATCHES "@[234]x$")
    set(_variants "1")
  else()
    set(_variants "1;2;3;4")
  endif()
  foreach(_scale IN LISTS _variants)
    if(_scale EQUAL 1)
      set(_out "${FROTHLY_RESOURCE_DIR}/${_stem}.${_ext}")
    else()
      set(_out "${FROTHLY_RESOURCE_DIR}/${_stem}@${_scale}x.${_ext}")
    endif()
    if(_out IN_LIST _frothly_resource_outputs)
      message(FATAL_ERROR "${_src}: another picture source already renders ${_out}")
    endif()
    list(APPEND _outs "${_out}")
    list(APPEND _render_args "${_out}" "${_scale}")
  endforeach()
  list(APPEND _frothly_resource_outputs ${_outs})

  list(GET _outs 0 _first)
  get_filename_component(_out_dir "${_first}" DIRECTORY)
  add_custom_command(
    OUTPUT ${_outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_out_dir}"
    COMMAND frothly-asset-render "${CMAKE_SOURCE_DIR}/${_src}" ${_render_args}
    DEPENDS "${CMAKE_SOURCE_DIR}/${_src}" frothly-asset-render
    COMMENT "Rendering ${_src}"
    VERBATIM)
endforeach()

# --- Fonts ----------------------------------------------------------------------------------------

set(_frothly_fontmap "${CMAKE_SOURCE_DIR}/fonts/fontmap.json")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_frothly_fontmap}")
file(READ "${_frothly_fontmap}" _frothly_fontmap_json)

# Checks one font record of the map and adds the copy of its file (once per file).
function(_frothly_font_file record label)
  string(JSON _file ERROR_VARIABLE _err GET "${record}" file)
  string(JSON _source ERROR_VARIABLE _err2 GET "${record}" source)
  string(JSON _package ERROR_VARIABLE _err3 GET "${record}" package)
  if(_err OR _err2 OR _err3)
    message(FATAL_ERROR "fonts/fontmap.json: \"${label}\" needs \"file\", \"source\" and \"package\"")
  endif()
  set(_path "${FROTHLY_FONT_ROOT}/${_source}")
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR "Font file ${_path} (for \"${label}\") is not installed. Install the Debian "
                        "package ${_package}: bash scripts/install-deps.sh installs every package "
                        "the project needs.")
  endif()
  set(_out "${FROTHLY_RESOURCE_DIR}/fonts/${_file}")
  if(NOT _out IN_LIST _frothly_resource_outputs)
    add_custom_command(
      OUTPUT "${_out}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_path}" "${_out}"
      DEPENDS "${_path}"
      COMMENT "Copying font ${_file}"
      VERBATIM)
    set(_frothly_resource_outputs ${_frothly_resource_outputs} "${_out}" PARENT_SCOPE)
  endif()
endfunction()

string(JSON _count LENGTH "${_frothly_fontmap_json}")
math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
  string(JSON _font_name MEMBER "${_frothly_fontmap_json}" ${_i})
  string(JSON _record GET "${_frothly_fontmap_json}" "${_font_name}")
  _frothly_font_file("${_record}" "${_font_name}")
  string(JSON _latin ERROR_VARIABLE _no_latin GET "${_record}" latin)
  if(NOT _no_latin)
    _frothly_font_file("${_latin}" "${_font_name} (latin)")
  endif()
endforeach()

set(_frothly_fontmap_out "${FROTHLY_RESOURCE_DIR}/fonts/fontmap.json")
add_custom_command(
  OUTPUT "${_frothly_fontmap_out}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_frothly_fontmap}" "${_frothly_fontmap_out}"
  DEPENDS "${_frothly_fontmap}"
  COMMENT "Copying the font map"
  VERBATIM)
list(APPEND _frothly_resource_outputs "${_frothly_fontmap_out}")

# --- The target -----------------------------------------------------------------------------------

add_custom_target(frothly_resources ALL DEPENDS ${_frothly_resource_outputs})

# Pictures and fonts left from a source that was renamed or removed would still be found by the
# app, hiding the missing file: drop them.
if(EXISTS "${FROTHLY_RESOURCE_DIR}")
  file(GLOB_RECURSE _frothly_present LIST_DIRECTORIES false
       "${FROTHLY_RESOURCE_DIR}/*.png" "${FROTHLY_RESOURCE_DIR}/*.jpg" "${FROTHLY_RESOURCE_DIR}/*.jpeg"
       "${FROTHLY_RESOURCE_DIR}/fonts/*")
  foreach(_file IN LISTS _frothly_present)
    if(NOT _file IN_LIST _frothly_resource_outputs)
      file(REMOVE "${_file}")
    endif()
  endforeach()
endif()

# The list the resource check (tests/) compares the folder with.
list(JOIN _frothly_resource_outputs "\n" _frothly_manifest)
file(WRITE "${CMAKE_BINARY_DIR}/resource-manifest.txt.tmp" "${_frothly_manifest}\n")
file(COPY_FILE "${CMAKE_BINARY_DIR}/resource-manifest.txt.tmp" "${CMAKE_BINARY_DIR}/resource-manifest.txt"
     ONLY_IF_DIFFERENT)
file(REMOVE "${CMAKE_BINARY_DIR}/resource-manifest.txt.tmp")
