# The kit as a host's developer meets it, one step per CTest test:
#
#   cmake -DSTEP=install|package|plain|subproject -DBUILD_DIR=... -DSOURCE_DIR=...
#         -DWORK_DIR=... [-DTOOLCHAIN=...] [-DEMULATOR=...] [-DGENERATOR=...]
#         -P KitTest.cmake
#
# install     installs the build into WORK_DIR/kit and checks the tree
# package     builds tests/package against the kit with find_package and runs it
# plain       builds the same host with the README's plain command line, as
#             printed, in a copy of the kit, and runs it
# subproject  builds tests/subproject (the library as a subdirectory) and runs it
cmake_minimum_required(VERSION 3.20)

set(kit ${WORK_DIR}/kit)
set(host_source ${SOURCE_DIR}/tests/package/Host.cpp)

# check(<message> <condition>...): fails the step with the message unless
# the condition (if() words) holds.
function(check message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

# Runs a built host program (through the emulator when there is one) with
# a snapshot path of the build's artifacts.
function(run_host program name)
  set(snapshot ${BUILD_DIR}/artifacts/${name}.png)
  file(MAKE_DIRECTORY ${BUILD_DIR}/artifacts)
  file(REMOVE ${snapshot})
  set(argument ${snapshot})
  if(EMULATOR)
    # Wine sees the Linux root as drive Z:.
    string(REPLACE "/" "\\" argument "Z:${snapshot}")
  endif()
  execute_process(COMMAND ${EMULATOR} ${program} ${argument} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  check("${name} failed (${rc})" rc EQUAL 0)
  check("${name} wrote no snapshot" EXISTS ${snapshot})
endfunction()

set(configure_args)
if(GENERATOR)
  list(APPEND configure_args -G ${GENERATOR})
endif()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${kit})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${kit})
  foreach(file bin/vesk.dll lib/libvesk.dll.a include/vesk/Vesk.h include/vesk/controls/MScrollView.h
               lib/cmake/Vesk/VeskConfig.cmake lib/cmake/Vesk/VeskConfigVersion.cmake
               lib/cmake/Vesk/VeskTargets.cmake lib/cmake/Vesk/VeskDeploy.cmake
               share/vesk/skins/theme1/btn_push.png share/vesk/skins/theme1/chk_check.png
               share/doc/vesk/OpenSans-LICENSE.txt share/doc/vesk/hosting.md)
    check("the kit lacks ${file}" EXISTS ${kit}/${file})
  endforeach()
  # Library-internal headers stay out of the kit.
  foreach(file core/Internal.h core/Lock.h controls/DispatchGuard.h windows/ControlFactory.h)
    check("the kit holds the internal header ${file}" NOT EXISTS ${kit}/include/vesk/${file})
  endforeach()
  # A DLL fit to ship: stripped, its debug information beside it.
  file(SIZE ${kit}/bin/vesk.dll dll_size)
  check("the installed vesk.dll has ${dll_size} bytes" dll_size LESS 3145728)
  if(EXISTS ${kit}/bin/vesk.dll.debug)
    file(SIZE ${kit}/bin/vesk.dll.debug debug_size)
    check("vesk.dll.debug holds too little" debug_size GREATER dll_size)
  endif()
  message("kit: ${kit}, vesk.dll ${dll_size} bytes")

elseif(STEP STREQUAL "package")
  set(work ${WORK_DIR}/package-host)
  file(REMOVE_RECURSE ${work})
  set(args ${configure_args} -DCMAKE_PREFIX_PATH=${kit})
  if(TOOLCHAIN)
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/package -B ${work} ${args})
  run(${CMAKE_COMMAND} --build ${work})
  check("vesk_deploy put no vesk.dll beside the host" EXISTS ${work}/vesk.dll)
  check("vesk_deploy put no skin beside the host" EXISTS ${work}/skins/theme1/btn_push.png)
  run_host(${work}/package_host.exe package_host)

elseif(STEP STREQUAL "plain")
  # The README's command, exactly as printed: the first sh block under the
  # heading of the plain command line, run in the kit's folder.
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "### With a plain MinGW command line" at)
  check("README.md has no plain command line" at GREATER -1)
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```sh\n" from)
  check("README.md: the plain command line has no sh block" from GREATER -1)
  math(EXPR from "${from} + 6")
  string(SUBSTRING "${readme}" ${from} -1 readme)
  string(FIND "${readme}" "```" to)
  string(SUBSTRING "${readme}" 0 ${to} command)
  set(work ${WORK_DIR}/plain-kit)
  file(REMOVE_RECURSE ${work})
  file(COPY ${kit}/ DESTINATION ${work})
  file(COPY_FILE ${host_source} ${work}/host.cpp)
  message("in ${work}:\n${command}")
  run(sh -e -c "${command}" WORKING_DIRECTORY ${work})
  run_host(${work}/bin/host.exe plain_host)

elseif(STEP STREQUAL "subproject")
  set(work ${WORK_DIR}/subproject-host)
  file(REMOVE_RECURSE ${work})
  set(args ${configure_args} -DVESK_SOURCE_DIR=${SOURCE_DIR})
  if(EMULATOR)
    # A host's bare toolchain: the system and the compiler, nothing else.
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/tests/subproject/host-toolchain.cmake)
  elseif(TOOLCHAIN)
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
  endif()
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/subproject -B ${work} ${args})
  run(${CMAKE_COMMAND} --build ${work})
  run_host(${work}/subproject_host.exe subproject_host)

else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
