# The Debian package, made by scripts/package (cpack -G DEB in a Release
# build without tests or benchmarks).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantora team")
set(CPACK_PACKAGE_CONTACT "${VANTORA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companies, prospects, clients and sales records of a sales team")
set(CPACK_PACKAGE_DESCRIPTION "Vantora keeps the companies a firm sells to, each a lead, a prospect or a
client, with their address, contacts, business unit and the sales
consultant's notes, and the sales records of clients. Users enter, list,
search, delete and print them; access is by user name and password at two
levels, and every session leaves a row in a log. The data lives in one
SQLite file in the user's data folder, or on a shared PostgreSQL server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries' packages come from the program's links; the database and
# window plugins are loaded at run time, where the linker cannot see them, and
# so are Qt's own translations of its standard buttons and dialogs (the
# program's own are built into it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n")
# So is the spreadsheet library of the Excel export (src/CMakeLists.txt): the
# package that holds it is named here.
if(VANTORA_XLSXWRITER_FILE)
    file(REAL_PATH "${VANTORA_XLSXWRITER_FILE}" xlsxwriter_file)
    execute_process(COMMAND dpkg-query -S "${xlsxwriter_file}" OUTPUT_VARIABLE xlsxwriter_owner ERROR_QUIET)
    string(REGEX MATCH "^[^:, ]+" xlsxwriter_package "${xlsxwriter_owner}")
    if(xlsxwriter_package)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${xlsxwriter_package}")
    endif()
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
include(CPack)
