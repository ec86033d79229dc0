# webupdate_core: the control-file reader, prefixes, versions, checksums, dates, status
# reports, the update log and the system lines of the log. QtCore only.
add_library(webupdate_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Checksums.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Codepage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Prefixes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateDateTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionText.cpp
)
target_include_directories(webupdate_core PUBLIC
    ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_SOURCE_DIR}/src/app
)
target_link_libraries(webupdate_core PUBLIC Qt6::Core)
# The version record type; its reader lives in the app area's library.
if(TARGET versionrecord)
    target_link_libraries(webupdate_core PUBLIC versionrecord)
endif()
