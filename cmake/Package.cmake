# The Debian package: `cpack -G DEB` in a build folder makes vorpane_VERSION_ARCH.deb of everything
# `cmake --install` puts in place, its dependencies read from the executables by dpkg-shlibdeps.
set(VORPANE_MAINTAINER "ELF Vorpane maintainers <maintainers@elf-vorpane.invalid>"
    CACHE STRING "The package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorpane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ELF Vorpane")
set(CPACK_PACKAGE_CONTACT ${VORPANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for MIPS code in PS2, PS1 and N64 images")
# Lines as they stand in the control file, after the summary.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "ELF Vorpane shows the code of a game-console program image as a paged list"
  "of address, word and disassembly, and changes any word typed as hexadecimal"
  "or as an R5900, R4300i or R3000 instruction. It reads PS2 ELF executables"
  "and RAM dumps, PS1 RAM dumps, N64 ROMs and RAM dumps, and the save states of"
  "PCSX2, DuckStation, Project64 and Mupen64Plus, saves the patched image, and"
  "exports the changes as cheat codes for PS2, PS1 and N64 cheat devices."
  "vorpane-cli does the same from the shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORPANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# vorpane_VERSION_ARCH.deb, the name dpkg-name would give it.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
