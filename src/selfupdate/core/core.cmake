# selfupdate_core: the control-file reader, prefixes, versions, checksums, dates, status
# reports, the update log and the system lines of the log. QtCore only.
set(_core ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_core STATIC
    ${_core}/Checksums.cpp
    ${_core}/Codepage.cpp
    ${_core}/ControlFile.cpp
    ${_core}/PortugueseTexts.cpp
    ${_core}/Prefixes.cpp
    ${_core}/StatusMessages.cpp
    ${_core}/SystemInfo.cpp
    ${_core}/UpdateDateTime.cpp
    ${_core}/UpdateLog.cpp
    ${_core}/VersionText.cpp
)
target_link_libraries(selfupdate_core PUBLIC Qt6::Core versionrecord tessalune_ini tessalune_text)

