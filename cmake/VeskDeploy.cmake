# vesk_deploy(<target>)
#
# After every build of <target>, copies vesk.dll and the default skin (the
# folder skins\ with theme1\ in it) beside the target's program, where the
# library looks for them. Works with the installed package
# (find_package(Vesk)) and with Vesk as a subdirectory of the host's project,
# there with the skin only when that build draws it (VESK_BUILD_SKIN).
function(vesk_deploy target)
  if(NOT TARGET Vesk::vesk)
    message(FATAL_ERROR "vesk_deploy(${target}): there is no Vesk::vesk; find_package(Vesk) or add_subdirectory first")
  endif()
  get_target_property(library Vesk::vesk ALIASED_TARGET)
  if(NOT library)
    set(library Vesk::vesk)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> $<TARGET_FILE_DIR:${target}>
    VERBATIM)
  get_property(skins GLOBAL PROPERTY VESK_SKIN_DIR)
  if(skins)
    if(TARGET vesk_skin)
      add_dependencies(${target} vesk_skin)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${skins} $<TARGET_FILE_DIR:${target}>/skins
      VERBATIM)
  endif()
endfunction()
