# Run by CPack once the files are staged: every file under etc/ is listed as
# a conffile, so an administrator's edits survive upgrades and dpkg knows
# them; with none, the package carries no conffiles list.
file(GLOB_RECURSE staged_etc LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/etc/*")
set(lines "")
foreach(f ${staged_etc})
  string(APPEND lines "/${f}\n")
endforeach()
file(WRITE "${CPACK_TRV_CONFFILES}" "${lines}")
if(lines STREQUAL "")
  list(REMOVE_ITEM CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CPACK_TRV_CONFFILES}")
endif()
