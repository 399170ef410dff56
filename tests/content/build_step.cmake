# The content check as a step of building the game.
#   cmake -DCHECK_TOOL=PATH -P build_step.cmake
# runs the check on the shipped content, which must pass and print nothing;
#   cmake -DSOURCE_DIR=DIR -DBINARY_DIR=DIR -DWORK_DIR=DIR -P build_step.cmake
# copies the source with one slip planted in a rule, builds the game from a
# build folder of its own and sees the build fail, naming the slip at the
# file and line of its row, as a compiler names an error.
cmake_minimum_required(VERSION 3.20)

if(CHECK_TOOL)
  execute_process(COMMAND ${CHECK_TOOL} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "the check of the shipped content said (status ${status}):\n${out}")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
# The copy leaves out git's folder and every build folder in the source: the
# build folders' usual names, and this build's own wherever it stands (a
# package build's obj-<triplet>, say), which holds the copy itself.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" binary_dir_pattern "${BINARY_DIR}")
file(COPY ${SOURCE_DIR}/ DESTINATION ${WORK_DIR}/source
     REGEX "^${SOURCE_DIR}/(build[^/]*|\\.git)$" EXCLUDE
     REGEX "^${binary_dir_pattern}$" EXCLUDE)

# The slip: "key down e", a click key, which sets no flag, in the rule that
# walks the player up.
set(pack ${WORK_DIR}/source/src/content/zephyr_outpost_pack.cpp)
file(READ ${pack} text)
set(original "${text}")
set(row "RULE(\"key down w\", \"move actor self by 0 -4\")")
string(FIND "${text}" "${row}" at)
if(at LESS 0)
  message(FATAL_ERROR "the rule to plant the slip in is not in ${pack}: ${row}")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
string(REGEX MATCHALL "\n" newlines "${before}")
list(LENGTH newlines line)
math(EXPR line "${line} + 1")
string(REPLACE "${row}" "RULE(\"key down e\", \"move actor self by 0 -4\")" text "${text}")
file(WRITE ${pack} "${text}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build
                        -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the copy failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target zephyr_outpost -j2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected "${pack}:${line}: rule ")
string(FIND "${out}" "${expected}" found)
string(FIND "${out}" "\"key down e\": no key sets the flag" named)
if(status EQUAL 0 OR found LESS 0 OR named LESS 0)
  message(FATAL_ERROR "building the game with a slip at ${pack}:${line} ended with status "
                      "${status}, expected a failure naming \"${expected}\":\n${out}")
endif()
file(WRITE ${pack} "${original}")

# A filled sprite's colour component of 256 stops the build too, as the
# compiler's error.
set(images ${WORK_DIR}/source/src/content/images.cpp)
file(READ ${images} text)
string(REGEX REPLACE "= solid\\(([^,]+), [^,]+, " "= solid(\\1, 256, " slipped "${text}")
if(slipped STREQUAL text)
  message(FATAL_ERROR "no filled sprite to give a component of 256 in ${images}")
endif()
file(WRITE ${images} "${slipped}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target zephyr_outpost -j2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "a colour component is 0 to 255" named)
if(status EQUAL 0 OR named LESS 0)
  message(FATAL_ERROR "building the game with a colour component of 256 ended with status "
                      "${status}, expected the compiler's error:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the build named the slip at ${pack}:${line} and stopped at a component of 256")
