# Writes the menu entry at install time, its Exec the absolute path of the
# game under the prefix installed to (cmake --install --prefix, or the
# package's /usr). Set before it runs: ZEPHYR_GAMES_DIR, the games folder
# under the prefix or an absolute one; ENTRY_IN, the entry's template;
# ENTRY_OUT, the entry written. It runs inside the install script, whose
# component tests read a variable named like a component ("game") as that
# variable: hence the longer names here.
cmake_path(ABSOLUTE_PATH ZEPHYR_GAMES_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
           OUTPUT_VARIABLE installed_game)
cmake_path(APPEND installed_game zephyr_outpost)
# A path with a blank or a sign that Exec reserves goes in double quotes, with
# " ` $ and \ escaped by a backslash; then every backslash is doubled, as the
# entry's strings ask.
if(installed_game MATCHES "[] \t\"'<>~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" installed_game "${installed_game}")
  string(REPLACE "\\" "\\\\" installed_game "\"${installed_game}\"")
endif()
set(ZEPHYR_GAME_INSTALLED "${installed_game}")
configure_file("${ENTRY_IN}" "${ENTRY_OUT}" @ONLY)
