# SPDX-License-Identifier: GPL-3.0-or-later
# The resources of a Windows executable: the program's icon (rendered in src/app) and a
# version block, which Explorer's properties and the installer's uninstall entry show.
function(tavrin_windows_resources target description)
  get_property(ico GLOBAL PROPERTY tavrin_icon_ico)
  set(TAVRIN_RC_ICON ${ico})
  set(TAVRIN_RC_DESCRIPTION ${description})
  set(TAVRIN_RC_FILE ${target}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  add_dependencies(${target} tavrin_icon_files)
endfunction()
