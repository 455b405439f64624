# Fails when a file under the app folder includes a Qt header: the app stays plain C++ and reaches
# Qt only through the engine and the services.
#   cmake -DAPP_DIR=<src/app> -P check_app_no_qt.cmake
if(NOT APP_DIR OR NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "check_app_no_qt: pass -DAPP_DIR=<the app's source folder>")
endif()

file(GLOB_RECURSE _files "${APP_DIR}/*.h" "${APP_DIR}/*.hpp" "${APP_DIR}/*.hh"
     "${APP_DIR}/*.cpp" "${APP_DIR}/*.cc" "${APP_DIR}/*.cxx" "${APP_DIR}/*.inl")
list(SORT _files)
set(_offences "")
foreach(_file IN LISTS _files)
  # A Qt header is one whose name starts with Q (<QString>, <QtCore/QObject>) or with qt.
  file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt)")
  foreach(_line IN LISTS _lines)
    file(RELATIVE_PATH _rel "${APP_DIR}" "${_file}")
    string(STRIP "${_line}" _line)
    list(APPEND _offences "  ${_rel}: ${_line}")
  endforeach()
endforeach()

list(LENGTH _files _count)
if(_offences)
  list(JOIN _offences "\n" _report)
  message(FATAL_ERROR "src/app must not include Qt headers (use the engine or a service instead):\n"
                      "${_report}")
endif()
message(STATUS "src/app: ${_count} files, no Qt include")
