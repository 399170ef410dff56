# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS).
# The package is an ar archive of three members, and cpack writes into each
# member's header the mode its file had, which follows the umask of whoever
# runs cpack (0664 under umask 002). Every member's mode is set to 0644, as
# dpkg-deb writes it, so that the package is the same bytes under any umask.
# The archive's layout: "!<arch>\n", then each member a 60-byte header (its
# mode the 8 bytes from 40, its size the 10 from 48, then "`\n") and its data,
# padded to an even length.
set(mode_file "${CPACK_PACKAGE_DIRECTORY}/deb_member_mode")
file(WRITE "${mode_file}" "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ "${package}" magic LIMIT 8 HEX)
  if(NOT magic STREQUAL "213c617263683e0a")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  file(SIZE "${package}" total)
  set(at 8)
  while(at LESS total)
    file(READ "${package}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 58 2 end)
    if(NOT end STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no member header at byte ${at}")
    endif()
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode_at "${at} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                    INPUT_FILE "${mode_file}" COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_file}")
