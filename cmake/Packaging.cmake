# The Debian package of the program (`make package`, from the optimized build): what
# `cmake --install` installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR Dolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dolvane <${KESTRUNE_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "website builder for one person's static sites")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrune is a desktop application with which one person designs, fills, translates, builds
and publishes a static website. The whole site lives in one project file (.ksp): its content,
its page layout, its style sheet, translations and upload settings. A build writes the HTML
pages, which are previewed in an embedded browser and then published to a folder or uploaded
by FTP, sending only what changed.
.
The package also holds pelorin, which checks that the components Kestrune needs are
installed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.dolvane.example/kestrune/")
# The shared libraries the installed files link give most dependencies; the rest are what no
# file links: the fonts the component checker asks for and Bitmap Text draws with, and the
# browser engine's helper process and data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dejavu-core, libqt6webenginecore6-bin, libqt6webengine6-data")
# The ODBC drivers of the external databases the program reads.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsqliteodbc, odbc-mdbtools")
include(CPack)
