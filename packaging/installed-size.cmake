# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the package is built, to finish it as Debian's own tools would: the
# compilers' notes taken out of the programs and Velmora's windows, as dh_strip does,
# Installed-Size set as dpkg counts it (each file and link in whole KiB, each folder as one),
# where CPack's own count adds the disk blocks of every folder and roughly doubles it, and
# every time stamp the changelog's date (or SOURCE_DATE_EPOCH where it is set), so that the
# package is the same whenever it is built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VELMORA_SOURCE_DATE_EPOCH})
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(work ${deb}.repack ABSOLUTE)
    file(REMOVE_RECURSE ${work})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${work} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE programs ${work}/usr/lib/velmora/*)
    foreach(program IN LISTS programs)
        if(NOT IS_SYMLINK ${program})
            execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
                                    ${program} COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
    execute_process(COMMAND find usr -type f -exec md5sum {} +
                    WORKING_DIRECTORY ${work} OUTPUT_FILE ${work}/DEBIAN/md5sums
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
        COMMAND find . -path ./DEBIAN -prune -o ( -type f -o -type l ) -printf "%s\\n"
                -o -printf "0\\n"
        WORKING_DIRECTORY ${work} OUTPUT_VARIABLE sizes COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" sizes "${sizes}")
    set(total 0)
    foreach(size IN LISTS sizes)
        if(size STREQUAL "")
            continue()
        elseif(size EQUAL 0)
            math(EXPR total "${total} + 1")
        else()
            math(EXPR total "${total} + (${size} + 1023) / 1024")
        endif()
    endforeach()
    file(READ ${work}/DEBIAN/control control)
    string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${total}" control "${control}")
    file(WRITE ${work}/DEBIAN/control "${control}")
    execute_process(COMMAND find ${work} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group --build ${work} ${deb}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${work})
endforeach()
