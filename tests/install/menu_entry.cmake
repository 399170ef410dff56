# The installed menu entry runs the installed game: its Exec is the game's
# absolute path under the prefix installed to, never under DESTDIR, quoted
# as menu entries quote (a blank or a reserved sign puts the path in double
# quotes with " ` $ and \ escaped, then each backslash doubled), and the game
# is there. Run by ctest as cmake -DBUILD_DIR=... -DWORK_DIR=... -P this file;
# each case installs into its own folder under WORK_DIR.
set(app_id org.zephyroutpost.zephyr_outpost)
file(REMOVE_RECURSE "${WORK_DIR}")

# Installs the build, with DESTDIR when a root is given, and checks the entry.
function(check_entry name prefix root expected_exec)
  set(destdir "")
  if(root)
    set(destdir "${WORK_DIR}/${name}")
  endif()
  set(ENV{DESTDIR} "${destdir}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  OUTPUT_QUIET RESULT_VARIABLE status ERROR_VARIABLE errors)
  unset(ENV{DESTDIR})
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${name}: cmake --install --prefix '${prefix}' failed: ${errors}")
    return()
  endif()
  set(installed "${destdir}${prefix}")
  if(NOT EXISTS "${installed}/games/zephyr_outpost")
    message(SEND_ERROR "${name}: no game at ${installed}/games/zephyr_outpost")
  endif()
  file(STRINGS "${installed}/share/applications/${app_id}.desktop" exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=${expected_exec}")
    message(SEND_ERROR "${name}: the entry says '${exec}', not 'Exec=${expected_exec}'")
  endif()
endfunction()

set(plain "${WORK_DIR}/plain")
check_entry(plain "${plain}" "" "${plain}/games/zephyr_outpost")
check_entry(blank "/opt/zephyr outpost" root [["/opt/zephyr outpost/games/zephyr_outpost"]])
check_entry(reserved [[/opt/a$b"c]] root [["/opt/a\\$b\\"c/games/zephyr_outpost"]])
