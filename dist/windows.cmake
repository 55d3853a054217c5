# What a Windows program carries beside its code, for each program alike:
#   plovdemo_windows_program(TARGET FILE DESCRIPTION)
# the logo's icons (written by iconico), the manifest and the version resource
# (dist/plovdemo.rc and dist/plovdemo.manifest, filled in for the program),
# the console's UTF-8 code page (platform/win32/winconsole.cpp), and a PE
# header that names Windows Vista (6.0), the oldest Windows whose
# functions the programs import (GetTickCount64), as the oldest it runs on.
include_guard(GLOBAL)
enable_language(RC)

function(plovdemo_windows_program target file description)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_FILE ${file})
  set(PROGRAM_DESCRIPTION ${description})
  set(major ${PROJECT_VERSION_MAJOR})
  set(minor ${PROJECT_VERSION_MINOR})
  set(patch ${PROJECT_VERSION_PATCH})
  if("${patch}" STREQUAL "")
    set(patch 0)
  endif()
  set(PROGRAM_VERSION4 "${major}.${minor}.${patch}.0")
  set(PROGRAM_VERSIONC "${major},${minor},${patch},0")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(PROGRAM_ICON ${folder}/plovdemo.ico)
  set(PROGRAM_MANIFEST ${folder}/plovdemo.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/dist/plovdemo.manifest ${PROGRAM_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/plovdemo.rc ${folder}/plovdemo.rc @ONLY)
  add_custom_command(
    OUTPUT ${PROGRAM_ICON}
    COMMAND iconico ${PROGRAM_ICON}
    DEPENDS iconico
    COMMENT "Writing the Windows icon of ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${folder}/plovdemo.rc ${PROJECT_SOURCE_DIR}/platform/win32/winconsole.cpp)
  set_source_files_properties(${folder}/plovdemo.rc PROPERTIES OBJECT_DEPENDS "${PROGRAM_ICON};${PROGRAM_MANIFEST}")
  target_link_options(${target} PRIVATE
    "LINKER:--major-subsystem-version,6,--minor-subsystem-version,0,--major-os-version,6,--minor-os-version,0")
endfunction()
