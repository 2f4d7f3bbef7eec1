# What `cmake --install` writes: the kit a host builds against.
#
#   bin/vesk.dll, bin/vesk.dll.debug    the library, stripped, and its debug information
#   lib/libvesk.dll.a                   the import library
#   include/vesk/                       the public headers (include "Vesk.h")
#   lib/cmake/Vesk/                     the CMake package (Vesk::vesk, vesk_deploy)
#   share/vesk/skins/theme1/            the default skin
#   share/doc/vesk/                     the guides and the font licence
include(CMakePackageConfigHelpers)

set(VESK_INSTALL_CMAKEDIR lib/cmake/Vesk)
set(VESK_INSTALL_SKINDIR share/vesk/skins)
set(VESK_INSTALL_DOCDIR share/doc/vesk)

install(TARGETS vesk EXPORT VeskTargets
  RUNTIME DESTINATION bin
  LIBRARY DESTINATION bin
  ARCHIVE DESTINATION lib)
foreach(header IN LISTS VESK_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header} DESTINATION include/vesk/${folder})
endforeach()

# A DLL fit to ship: the debug information (most of a RelWithDebInfo build)
# moves to a file beside it, which a debugger finds through the DLL's debug
# link.
if(NOT MSVC AND CMAKE_OBJCOPY)
  install(CODE "
    set(vesk_dll \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:vesk>\")
    get_filename_component(vesk_bin \"\${vesk_dll}\" DIRECTORY)
    foreach(step \"--only-keep-debug;$<TARGET_FILE_NAME:vesk>;$<TARGET_FILE_NAME:vesk>.debug\"
                 \"--strip-all;$<TARGET_FILE_NAME:vesk>\"
                 \"--add-gnu-debuglink=$<TARGET_FILE_NAME:vesk>.debug;$<TARGET_FILE_NAME:vesk>\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" \${step} WORKING_DIRECTORY \"\${vesk_bin}\" RESULT_VARIABLE vesk_rc)
      if(NOT vesk_rc EQUAL 0)
        message(FATAL_ERROR \"objcopy \${step} failed (\${vesk_rc})\")
      endif()
    endforeach()
  ")
endif()

install(EXPORT VeskTargets NAMESPACE Vesk:: DESTINATION ${VESK_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VeskConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VeskConfig.cmake
  INSTALL_DESTINATION ${VESK_INSTALL_CMAKEDIR}
  PATH_VARS VESK_INSTALL_SKINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VeskConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/VeskConfig.cmake
  ${PROJECT_BINARY_DIR}/VeskConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VeskDeploy.cmake
  DESTINATION ${VESK_INSTALL_CMAKEDIR})

if(TARGET vesk_skin)
  install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/skins/theme1 DESTINATION ${VESK_INSTALL_SKINDIR})
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/src/resources/OpenSans-LICENSE.txt
  ${PROJECT_SOURCE_DIR}/docs/hosting.md
  ${PROJECT_SOURCE_DIR}/docs/skin.md
  DESTINATION ${VESK_INSTALL_DOCDIR})
