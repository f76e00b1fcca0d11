# Each layer's headers are reached through an include root of its own (build/layers/FOLDER holds a
# link FOLDER -> src/FOLDER), so a target sees only its folder and the layers it links.
# An optional third argument gives the scope (INTERFACE for a header-only layer).
function(vorpane_layer target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
