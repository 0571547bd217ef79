# Shared part of the cross toolchains for Windows from Debian's MinGW-w64.
# The including file sets VARNOLT_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread variants: the win32 ones lack std::thread and std::mutex,
# which Qt and GoogleTest both use.
set(CMAKE_C_COMPILER ${VARNOLT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOLT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOLT_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the MinGW sysroot and from the
# Qt built for this target, never from the Linux host.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNOLT_MINGW_TRIPLE})
if(DEFINED ENV{VARNOLT_QT_WINDOWS})
    set(VARNOLT_QT_WINDOWS "$ENV{VARNOLT_QT_WINDOWS}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(VARNOLT_QT_WINDOWS "$ENV{XDG_CACHE_HOME}/varnolt/qt-windows-${CMAKE_SYSTEM_PROCESSOR}")
else()
    set(VARNOLT_QT_WINDOWS "$ENV{HOME}/.cache/varnolt/qt-windows-${CMAKE_SYSTEM_PROCESSOR}")
endif()
if(EXISTS "${VARNOLT_QT_WINDOWS}/lib/cmake/Qt6")
    list(APPEND CMAKE_FIND_ROOT_PATH "${VARNOLT_QT_WINDOWS}")
    list(APPEND CMAKE_PREFIX_PATH "${VARNOLT_QT_WINDOWS}/lib/cmake")
    # moc, rcc and uic come from the host's Qt of the same version.
    if(NOT QT_HOST_PATH)
        file(GLOB host_qt_config /usr/lib/*/cmake/Qt6/Qt6Config.cmake /usr/lib/cmake/Qt6/Qt6Config.cmake)
        if(host_qt_config)
            list(GET host_qt_config 0 host_qt_config)
            get_filename_component(QT_HOST_PATH_CMAKE_DIR "${host_qt_config}/../.." ABSOLUTE)
            set(QT_HOST_PATH /usr)
        endif()
    endif()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and test discovery run the programs under Wine, as on Windows.
if(CMAKE_HOST_UNIX)
    get_filename_component(varnolt_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${varnolt_source_dir}/scripts/wine-run;${CMAKE_SYSTEM_PROCESSOR}")
endif()
