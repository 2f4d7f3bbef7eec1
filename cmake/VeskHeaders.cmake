# vesk_public_headers(<out> <root> <umbrella>)
#
# The headers a host's one include reaches: <umbrella> and every header it
# includes with quotes, followed to the end, as paths relative to <root>
# (where the library's includes are rooted). A family that adds its header
# to the umbrella header is published with it; editing an include
# reconfigures.
function(vesk_public_headers out root umbrella)
  set(queue ${umbrella})
  set(found)
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${root}/${header})
    file(STRINGS ${root}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(EXISTS ${root}/${included})
        list(APPEND queue ${included})
      endif()
    endforeach()
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
