# The Windows installer, made with `cpack -G NSIS`: the program and the
# companion in Program Files, a Start-menu entry and an uninstaller. Qt is
# linked into the program, so its licence and where to find its source
# travel beside ours. The programs and our LICENSE.txt are there by their
# own install rules (WindowsLibraryZip.cmake installs the licence).
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE our_licence)
endif()
install(FILES
    ${PROJECT_SOURCE_DIR}/licenses/Qt.txt
    ${PROJECT_SOURCE_DIR}/licenses/Qt-LGPL-3.0.txt
    ${PROJECT_SOURCE_DIR}/licenses/Qt-GPL-3.0.txt
    DESTINATION licenses)

# The licence page shows one text: ours, then Qt's.
set(licence_page ${PROJECT_BINARY_DIR}/installer-licence.txt)
file(READ ${PROJECT_SOURCE_DIR}/licenses/Qt.txt qt_note)
file(READ ${PROJECT_SOURCE_DIR}/licenses/Qt-LGPL-3.0.txt qt_licence)
file(WRITE ${licence_page} "${our_licence}\n\n${qt_note}\n\n${qt_licence}")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(windows_bits win64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
else()
    set(windows_bits win32)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Varnolt)
set(CPACK_PACKAGE_VENDOR Varnolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME varnolt-${PROJECT_VERSION}-${windows_bits})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Varnolt)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_EXECUTABLES varnolt "Varnolt ${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE ${licence_page})
set(CPACK_NSIS_DISPLAY_NAME "Varnolt ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Varnolt ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/ui/resources/varnolt.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/ui/resources/varnolt.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\varnolt.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)
