# Read by cpack once the generator is known (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL library development)
    set(CPACK_PACKAGE_FILE_NAME "varnolt-library-${CPACK_PACKAGE_VERSION}-${CPACK_VARNOLT_WINDOWS_BITS}")
endif()
# The installer stays one piece, as it was before the build had components.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_MONOLITHIC_INSTALL ON)
endif()
