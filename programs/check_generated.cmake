# Runs tools/factory_programs.py into a scratch file and fails unless it writes
# exactly the committed programs/factory_program_data.cpp: the table it reads
# (params/parameter_table.h) and the banks must still give the shipped sounds.
execute_process(COMMAND "${PYTHON}" "${TOOL}" OUTPUT_FILE "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/factory_programs.py failed (${status})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}" "${COMMITTED}"
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the generated programs differ from ${COMMITTED}: regenerate with\n"
                        "python3 tools/factory_programs.py > programs/factory_program_data.cpp")
endif()
