# The library for Windows developers as a zip, made with `cpack -G ZIP`:
# the headers, varnolt.dll with its import library, the static library, and
# the CMake and pkg-config files, under one folder. Only the library's two
# install components go into it, whatever else the build installs.
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT development)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_VARNOLT_WINDOWS_BITS win64)
else()
    set(CPACK_VARNOLT_WINDOWS_BITS win32)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackGenerators.cmake)
