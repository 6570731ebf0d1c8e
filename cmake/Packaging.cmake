# Installing and packaging: `cmake --install` puts the client, the servers, the assets and the
# fonts under the prefix (the client finds its share/brightstake from its own path), and
# `cpack -G DEB` in the release build makes one Debian package for the client and one for each
# server, each server with its systemd unit, its settings under /etc and its data under /var/lib.
include(GNUInstallDirs)

# Installing needs only what it installs: the tests are not built for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# A system install (prefix /usr, as the packages are) keeps settings in /etc and units where
# Debian keeps them; any other prefix keeps both under itself.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(BS_CONF_DIR /etc/brightstake)
  set(BS_UNIT_DIR /lib/systemd/system)
else()
  set(BS_CONF_DIR ${CMAKE_INSTALL_SYSCONFDIR}/brightstake)
  set(BS_UNIT_DIR ${CMAKE_INSTALL_LIBDIR}/systemd/system)
endif()
if(IS_ABSOLUTE "${BS_CONF_DIR}")
  set(BS_CONF_FULL ${BS_CONF_DIR})
else()
  set(BS_CONF_FULL ${CMAKE_INSTALL_PREFIX}/${BS_CONF_DIR})
endif()
set(BS_BIN_FULL ${CMAKE_INSTALL_FULL_BINDIR})

set(BS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/brightstake)

# The client, its assets and the fonts it draws with (DejaVu, free to ship with it).
install(TARGETS brightstake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${BS_DATA_DIR}/assets COMPONENT client)
find_file(BS_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(BS_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
install(FILES ${BS_FONT_REGULAR} ${BS_FONT_BOLD} DESTINATION ${BS_DATA_DIR}/fonts COMPONENT client)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT client)

# Each server: its program, its unit, its settings and its package scripts.
foreach(server game backend speech)
  set(BS_UNIT brightstake-${server})
  set(BS_SHORT ${server})
  install(TARGETS brightstake-${server} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${server})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/brightstake-${server}.service.in
                 ${PROJECT_BINARY_DIR}/packaging/brightstake-${server}.service @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/brightstake-${server}.service DESTINATION ${BS_UNIT_DIR} COMPONENT ${server})
  set(conffiles "")
  foreach(setting ${server}.json ${server}.env)
    if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/${setting})
      install(FILES ${PROJECT_SOURCE_DIR}/packaging/${setting} DESTINATION ${BS_CONF_DIR} COMPONENT ${server})
      string(APPEND conffiles "${BS_CONF_FULL}/${setting}\n")
    endif()
  endforeach()
  set(scripts "")
  foreach(script postinst prerm postrm)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${script}.in ${PROJECT_BINARY_DIR}/packaging/${server}/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    list(APPEND scripts ${PROJECT_BINARY_DIR}/packaging/${server}/${script})
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/${server}/conffiles "${conffiles}")
  list(APPEND scripts ${PROJECT_BINARY_DIR}/packaging/${server}/conffiles)
  string(TOUPPER ${server} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME brightstake-${server})
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA "${scripts}")
  set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "adduser")
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION games)
endforeach()
set(CPACK_COMPONENT_GAME_DESCRIPTION "Brightstake game server: the online craps tables over WebSocket")
set(CPACK_COMPONENT_BACKEND_DESCRIPTION "Brightstake backend: accounts, boards, gifts and feedback over REST")
set(CPACK_COMPONENT_SPEECH_DESCRIPTION "Brightstake speech service: the dealer's call-outs as MPEG audio")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Brightstake: casino craps at a 3D table, alone or online")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brightstake)
set(CPACK_PACKAGE_VENDOR "Brightstake")
set(CPACK_PACKAGE_CONTACT "Brightstake developers <dev@brightstake.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client game backend speech)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME brightstake)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
