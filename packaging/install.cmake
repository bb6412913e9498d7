# Installed like a Debian game: the command in games/, the programs in lib/games/velnor and
# their data in share/games/velnor, in the shape of the run tree (data/, brumo/); the programs
# look there when their data is not beside them. Then the menu entry, the AppStream metadata,
# the icons, the manual page and the package's documents. `make deb` packs it with CPack.

# The project's web home; the AppStream metadata points at it and its screenshots.
set(VELNOR_HOMEPAGE "https://velnor.invalid" CACHE STRING "The project's web home")
set(VELNOR_MAINTAINER "velnor developers <velnor@velnor.invalid>" CACHE STRING
  "Maintainer of the Debian package")
set(VELNOR_APP_ID io.github.velnor.velnor)

# Compressed as Debian wants them: gzip -9, no name or time stamp inside.
set(VELNOR_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
set(VELNOR_PACKAGING_FILES)
foreach(pair "velnor.6:velnor.6.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${VELNOR_PACKAGING}/${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELNOR_PACKAGING}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/${from}
      ${VELNOR_PACKAGING}/${to}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${from} VERBATIM)
  list(APPEND VELNOR_PACKAGING_FILES ${VELNOR_PACKAGING}/${to})
endforeach()
configure_file(packaging/metainfo.xml.in ${VELNOR_PACKAGING}/${VELNOR_APP_ID}.metainfo.xml @ONLY)
add_custom_target(velnor-packaging ALL DEPENDS ${VELNOR_PACKAGING_FILES})

set(VELNOR_PROGRAMS lib/games/velnor)
set(VELNOR_DATA share/games/velnor)
install(TARGETS velnor DESTINATION ${VELNOR_PROGRAMS})
install(TARGETS brumo DESTINATION ${VELNOR_PROGRAMS}/brumo)
# The launcher's dialog, loaded by the game when the launcher opens: read, never run.
install(TARGETS velnor-launcher LIBRARY DESTINATION ${VELNOR_PROGRAMS}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Stripped (CPack, or cmake --install --strip) as Debian strips: the compilers' notes go too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program velnor brumo/brumo velnor-launcher.so)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELNOR_PROGRAMS}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${VELNOR_ART_OUTPUTS} ${VELNOR_SCRIPT_OUTPUTS} DESTINATION ${VELNOR_DATA}/data)
install(FILES ${VELNOR_SOUND_OUTPUTS} DESTINATION ${VELNOR_DATA}/brumo)
install(DIRECTORY ${VELNOR_DIST}/locale DESTINATION ${VELNOR_DATA})
install(DIRECTORY ${VELNOR_DIST}/icons/ DESTINATION share/icons)
# The command, and the icons seen from the data folder as in the run tree (dist/icons).
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/games\")
  file(CREATE_LINK ../${VELNOR_PROGRAMS}/velnor \"\${root}/games/velnor\" SYMBOLIC)
  file(CREATE_LINK ../../icons \"\${root}/${VELNOR_DATA}/icons\" SYMBOLIC)")
install(FILES packaging/velnor.desktop DESTINATION share/applications)
install(FILES ${VELNOR_PACKAGING}/${VELNOR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VELNOR_PACKAGING}/velnor.6.gz DESTINATION share/man/man6)
install(FILES packaging/copyright ${VELNOR_PACKAGING}/changelog.gz DESTINATION share/doc/velnor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velnor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT ${VELNOR_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELNOR_HOMEPAGE})
# The libraries come from the programs themselves; the font is looked up by name at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vertical-scrolling shooting game
A single-player vertical-scrolling shooting game. Pick a combat type and
a weapon, then survive the endless first stage: waves of enemies come
faster and harder as time passes, every kill scores times a multiplier
that rewards fast kills, and the best score is kept.
.
Games can be recorded and watched again; a launcher sets the screen mode,
the game size and the sound.")
include(CPack)
