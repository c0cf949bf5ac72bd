# SPDX-License-Identifier: MIT
# Run by cpack over the files it is about to pack: the programs lose the compiler's notes in .comment
# and .note, as Debian's own packages do.
find_program(STRIP_PROGRAM NAMES strip REQUIRED)
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*)
if(NOT programs)
    message(FATAL_ERROR "no programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program ${programs})
    execute_process(COMMAND ${STRIP_PROGRAM} --remove-section=.comment --remove-section=.note ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
