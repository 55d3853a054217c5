# Read by cpack before it packs: a build that leaves out part of the package
# (dist/CMakeLists.txt) makes none. The leading space keeps CMake from
# wrapping the line.
if(CPACK_PLOVDEMO_MISSING)
  message(FATAL_ERROR " ${CPACK_PLOVDEMO_MISSING}")
endif()
