# Each layer's headers are reached through an include root of its own (build/layers/NAME holds a
# link FOLDER -> src/FOLDER, where a core room's FOLDER is core/ROOM), so a target sees only its
# folder and the layers it links.
# An optional third argument gives the scope (INTERFACE for a header-only layer).
function(vorpane_layer target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  string(REPLACE "/" "-" name ${folder})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A room of core: a library of the folder's sources that links the rooms it may use.
function(vorpane_room room)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(vorpane_core_${room} STATIC ${sources})
  vorpane_layer(vorpane_core_${room} core/${room})
  set(uses)
  foreach(below ${ARGN})
    list(APPEND uses vorpane_core_${below})
  endforeach()
  target_link_libraries(vorpane_core_${room} PUBLIC ${uses} vorpane_disasm vorpane_asm)
endfunction()
