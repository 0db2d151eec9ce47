# Draws the artwork into a scratch folder and fails unless it yields exactly the
# committed files, byte for byte.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the artwork generator failed (${status})")
endif()

file(GLOB drawn RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*")
list(SORT drawn)
list(SORT committed)
if(NOT drawn STREQUAL committed)
    message(FATAL_ERROR "drawn files differ from resources/images:\n${drawn}\nvs\n${committed}")
endif()
list(LENGTH drawn count)
if(count EQUAL 0)
    message(FATAL_ERROR "the generator wrote nothing")
endif()

set(changed "")
foreach(name IN LISTS drawn)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}"
                            "${COMMITTED}/${name}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND changed "${name}")
    endif()
endforeach()
if(changed)
    message(FATAL_ERROR "regenerated images differ from the committed ones: ${changed}\n"
                        "run `cmake --build --preset native --target regenerate_artwork`")
endif()
message(STATUS "${count} files reproduced")
