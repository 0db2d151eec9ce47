# Fails unless the DLL imports only system DLLs and exports its entry under
# both names. Run with -DOBJDUMP=<mingw objdump> -DDLL=<the plug-in>.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

set(system_dlls
    kernel32 user32 gdi32 gdiplus msimg32 comctl32 comdlg32 ole32 oleaut32 shlwapi shell32
    xmllite advapi32 msvcrt)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
if(NOT names)
    message(FATAL_ERROR "no import table found in ${DLL}")
endif()
foreach(line IN LISTS names)
    string(REGEX REPLACE "DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    string(REGEX REPLACE "\\.dll$" "" base "${lower}")
    if(NOT base IN_LIST system_dlls)
        message(FATAL_ERROR "${DLL} imports ${name}, which is not a system DLL")
    endif()
    message(STATUS "imports ${name}")
endforeach()

foreach(export VSTPluginMain main)
    if(NOT dump MATCHES "\\] ${export}[\r\n]")
        message(FATAL_ERROR "${DLL} does not export ${export}")
    endif()
endforeach()
