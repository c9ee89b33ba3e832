# Every source folder is a target that can include only what it may use. The source tree is never on the include path:
# each target exports a directory that holds nothing but a link to its own folder.

set(STANDARD_HEADERS <algorithm> <array> <chrono> <cmath> <cstring> <deque> <functional> <map> <memory> <optional> <set>
  <span> <string> <unordered_map> <unordered_set> <variant> <vector>)
file(CONFIGURE OUTPUT empty.cpp CONTENT "")
add_library(standard_headers OBJECT ${CMAKE_BINARY_DIR}/empty.cpp)
target_precompile_headers(standard_headers PRIVATE ${STANDARD_HEADERS})

# Sets `out` to the include directory through which `folder` is seen. The plug-in's folders go without "src/".
function(view_of folder out)
  string(REPLACE "/" "_" name ${folder})
  string(REGEX REPLACE "^src/" "" included_as ${folder})
  set(view ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${view}/${included_as} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${included_as} SYMBOLIC)
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# add_folder(host/drawing [SEES targets] [USES libraries]) makes the target host_drawing, which carries its headers,
# and host_drawing_objects. USES is for its sources alone. A folder sees only targets made before it, so no two
# folders see each other: what both need is a folder of its own beneath them.
function(add_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES;USES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_folder(${folder}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(seen ${arg_SEES})
    if(NOT TARGET ${seen})
      message(FATAL_ERROR "add_folder(${folder}): ${seen} is not made before it")
    endif()
  endforeach()
  string(REPLACE "/" "_" name ${folder})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${arg_SEES})
  view_of(${folder} view)
  target_include_directories(${name} INTERFACE ${view})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name}_objects OBJECT ${sources})
    target_link_libraries(${name}_objects PRIVATE ${name} ${arg_USES})
    target_precompile_headers(${name}_objects REUSE_FROM standard_headers)
  endif()
endfunction()

function(link_folders target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/empty.cpp)
  foreach(name ${ARGN})
    if(TARGET ${name}_objects)
      target_link_libraries(${target} PRIVATE ${name}_objects)
    endif()
  endforeach()
endfunction()
