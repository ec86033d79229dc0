# webupdate: the update engine (connection, transfers, version check), its login and progress
# windows, and the program's own engine configuration.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

set(TESSALUNE_UPDATE_URL "http://127.0.0.1:8080/wuTestWU/TestWU.INF" CACHE STRING
    "Address of the update control file the program checks (overridden at run time by the environment variable TESSALUNE_UPDATE_URL)")

add_library(webupdate STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CurlSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DefaultRoute.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineProperties.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramUpdateConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgressForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TempFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngineConnection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngineFileList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngineTransfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngineVersionCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileList.h
    ${CMAKE_CURRENT_LIST_DIR}/LoginForm.h
    ${CMAKE_CURRENT_LIST_DIR}/ProgressForm.h
    ${CMAKE_CURRENT_LIST_DIR}/TransferScope.h
    ${CMAKE_CURRENT_LIST_DIR}/UpdateEngine.h
)
set_target_properties(webupdate PROPERTIES AUTOMOC ON)
target_include_directories(webupdate PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(webupdate
    PUBLIC webupdate_core versionrecord Qt6::Core Qt6::Gui Qt6::Widgets
    PRIVATE PkgConfig::CURL)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ProgramUpdateConfig.cpp PROPERTIES
    COMPILE_DEFINITIONS "TESSALUNE_UPDATE_URL_DEFAULT=\"${TESSALUNE_UPDATE_URL}\"")
