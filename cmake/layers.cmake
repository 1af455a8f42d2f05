# Each layer is its own library with its own include root. The root is a folder in the
# build tree holding one link to the layer's sources, so a target can only include the
# layers it links: `#include "engine/..."` from the game layer does not resolve.

set(QUILLRUN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Werror)

function(quillrun_layer_root layer source_dir)
  set(root "${CMAKE_BINARY_DIR}/include_roots/${layer}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${layer}")
    file(CREATE_LINK "${source_dir}" "${root}/${layer}" SYMBOLIC)
  endif()
  set(QUILLRUN_ROOT_${layer} "${root}" PARENT_SCOPE)
endfunction()

# Our own code: warnings are errors.
function(quillrun_warnings target)
  target_compile_options(${target} PRIVATE ${QUILLRUN_WARNINGS})
endfunction()

# Tests: the same, less -Wshadow, which GoogleTest's parameter-name macros trip.
function(quillrun_test_warnings target)
  set(flags ${QUILLRUN_WARNINGS})
  list(REMOVE_ITEM flags -Wshadow)
  target_compile_options(${target} PRIVATE ${flags})
endfunction()
