# SPDX-License-Identifier: MIT
# Run when installing: fills in the manual pages for the prefix installed to and compresses them as
# Debian keeps them. The sources read as the package installs them; the lines that define the
# version, the release date and the data folder are replaced.
# Set before: RIMOK_MAN_PAGES (the sources), RIMOK_MAN_DIR (where the pages go), RIMOK_VERSION,
# RIMOK_RELEASE_DATE, RIMOK_DATADIR (the data folder under the prefix), GZIP.
foreach(page ${RIMOK_MAN_PAGES})
    file(READ ${page} text)
    foreach(name version date datadir)
        if(NOT text MATCHES "\n\\.ds ${name}[^\n]*")
            message(FATAL_ERROR "${page} defines no string ${name}")
        endif()
    endforeach()
    string(REGEX REPLACE "\n\\.ds version[^\n]*" "\n.ds version ${RIMOK_VERSION}" text "${text}")
    string(REGEX REPLACE "\n\\.ds date[^\n]*" "\n.ds date ${RIMOK_RELEASE_DATE}" text "${text}")
    string(REGEX REPLACE "\n\\.ds datadir[^\n]*" "\n.ds datadir ${CMAKE_INSTALL_PREFIX}/${RIMOK_DATADIR}" text
        "${text}")
    get_filename_component(name ${page} NAME)
    file(WRITE ${RIMOK_MAN_DIR}/${name} "${text}")
    execute_process(COMMAND ${GZIP} -9nf ${RIMOK_MAN_DIR}/${name} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
