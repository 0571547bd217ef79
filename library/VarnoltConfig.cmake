# find_package(Varnolt) gives Varnolt::varnolt, the shared library, and
# Varnolt::varnolt_static; both need nothing else.
include("${CMAKE_CURRENT_LIST_DIR}/VarnoltTargets.cmake")
