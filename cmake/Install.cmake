# Installing the game under CMAKE_INSTALL_PREFIX: the program in bin/, its baked assets in
# share/zuva/ (where the program looks for them, relative to itself), the menu entry, the icons,
# the AppStream metainfo, the manual page and the driver's notes.
include(GNUInstallDirs)

# The icons are drawn by the baker in the game's own style; the window takes the 128 px one
# from icons/ beside the asset folder, in the build tree as when installed (share/icons/).
set(ZUVA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(ZUVA_ICON_FILES "")
foreach(size 48x48 128x128 256x256)
  list(APPEND ZUVA_ICON_FILES ${ZUVA_ICON_DIR}/hicolor/${size}/apps/zuva.png)
endforeach()
list(APPEND ZUVA_ICON_FILES ${ZUVA_ICON_DIR}/hicolor/scalable/apps/zuva.svg)
# The browser build's (its manifest's and an iPad's home screen's), not installed.
foreach(file icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
  list(APPEND ZUVA_ICON_FILES ${ZUVA_ICON_DIR}/web/${file})
endforeach()
add_custom_command(
  OUTPUT ${ZUVA_ICON_FILES}
  COMMAND zuva_bake --icons ${ZUVA_ICON_DIR}
  DEPENDS zuva_bake
  COMMENT "Drawing the game's icons into ${ZUVA_ICON_DIR}"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${ZUVA_ICON_FILES})

# Debian puts games in games/ and their data in share/games/; the program finds either layout.
set(ZUVA_INSTALL_ASSETDIR "${CMAKE_INSTALL_DATADIR}/zuva" CACHE STRING
    "Where the asset pack goes below the prefix: share/zuva or share/games/zuva")
install(TARGETS zuva RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ZUVA_BAKE_ASSETS)
  install(DIRECTORY ${ZUVA_ASSET_DIR}/ DESTINATION ${ZUVA_INSTALL_ASSETDIR})
endif()
install(DIRECTORY ${ZUVA_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/com.zuva.zuva.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/com.zuva.zuva.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/docs/driver.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zuva)
# The manual page names the folders this install has, so it is written when the prefix is known:
# at install time, since `cmake --install --prefix` may choose another than the configured one.
install(CODE "
  set(ZUVA_ASSET_PATH \"\${CMAKE_INSTALL_PREFIX}/${ZUVA_INSTALL_ASSETDIR}\")
  set(ZUVA_DOC_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/zuva\")
  configure_file(\"${CMAKE_SOURCE_DIR}/desktop/zuva.6\" \"${CMAKE_BINARY_DIR}/man/zuva.6\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/man/zuva.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
