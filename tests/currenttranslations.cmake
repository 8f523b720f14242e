# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the translations to SCRATCH, brings the copy up to date with SOURCES through LUPDATE,
# and runs TEST on it: every reason of the sources needs its finished Russian text.
file(COPY_FILE ${TS} ${SCRATCH})
execute_process(COMMAND ${LUPDATE} -silent ${SOURCES} -ts ${SCRATCH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMORA_TS=${SCRATCH} ${TEST}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "a reason of the sources has no finished Russian text")
endif()
