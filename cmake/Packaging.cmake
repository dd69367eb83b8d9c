# The Debian package of everything the folders above install: `cpack -G DEB` (or plain
# `cpack`) in the build folder writes tavrox_<version>_<arch>.deb. The version is the
# project's; the dependencies are read off the programs by dpkg-shlibdeps (dpkg-dev).
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrox)
set(CPACK_PACKAGE_VENDOR Vorl)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "glitch NES games by changing bytes in their ROMs")
# Debian shows the description as it stands: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrox opens an iNES ROM, changes a range of its bytes (replace, increase,
decrease or random) and writes the ROM back at once, keeping a backup that
undoes everything. To find good ranges it reads the code/data logs that NES
emulators write and lists their data ranges. With a libretro NES core it shows
what a corruption did to the picture and which bytes did it.")
set(CPACK_STRIP_FILES ON)

set(TAVROX_PACKAGE_MAINTAINER "Tavrox maintainers <maintainers@tavrox.example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVROX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tavrox.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The emulator core is loaded when a ROM is run, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libretro-nestopia)

# Tavrox is GPL-3.0-or-later (LICENSE); Debian wants the terms beside every package.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrox)

include(CPack)
