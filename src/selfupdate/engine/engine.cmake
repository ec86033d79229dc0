# selfupdate: the update engine (connection, transfers, version check), its login and progress
# windows, and the program's own engine configuration.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

set(TESSALUNE_UPDATE_URL "http://127.0.0.1:8080/wuTestWU/TestWU.INF" CACHE STRING
    "Address of the update control file the program checks (overridden at run time by the environment variable TESSALUNE_UPDATE_URL)")

set(_su ${CMAKE_SOURCE_DIR}/src/selfupdate)
add_library(selfupdate STATIC
    ${_su}/transport/CurlSession.cpp
    ${_su}/transport/DefaultRoute.cpp
    ${_su}/transport/UrlText.cpp
    ${_su}/download/TempFiles.cpp
    ${_su}/download/FileList.h
    ${_su}/check/UpdateState.cpp
    ${_su}/engine/EngineProperties.cpp
    ${_su}/engine/ProgramUpdateConfig.cpp
    ${_su}/engine/UpdateEngine.cpp
    ${_su}/engine/UpdateEngineConnection.cpp
    ${_su}/engine/UpdateEngineFileList.cpp
    ${_su}/engine/UpdateEngineTransfer.cpp
    ${_su}/engine/UpdateEngineVersionCheck.cpp
    ${_su}/engine/TransferScope.h
    ${_su}/engine/UpdateEngine.h
    ${_su}/gui/LoginForm.cpp
    ${_su}/gui/ProgressForm.cpp
    ${_su}/gui/LoginForm.h
    ${_su}/gui/ProgressForm.h
)
set_target_properties(selfupdate PROPERTIES AUTOMOC ON)
target_link_libraries(selfupdate
    PUBLIC selfupdate_core versionrecord Qt6::Core Qt6::Gui Qt6::Widgets
    PRIVATE PkgConfig::CURL)
set_source_files_properties(${_su}/engine/ProgramUpdateConfig.cpp PROPERTIES
    COMPILE_DEFINITIONS "TESSALUNE_UPDATE_URL_DEFAULT=\"${TESSALUNE_UPDATE_URL}\"")
