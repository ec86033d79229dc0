# selfupdate: the update engine (connection, transfers, version check) over its transports and
# the program's own engine configuration. QtCore and the network libraries only (libssh2 is
# opened on first use by selfupdate_sftp; libcurl's transports come from selfupdate_curl or the
# network module, transport/network.cmake): what a person sees goes through PersonInterface,
# implemented by selfupdate_gui (gui/gui.cmake) and by the command line.

set(TESSALUNE_UPDATE_URL "http://127.0.0.1:8080/wuTestWU/TestWU.INF" CACHE STRING
    "Address of the update control file the program checks (overridden at run time by the environment variable TESSALUNE_UPDATE_URL)")

set(_su ${CMAKE_SOURCE_DIR}/src/selfupdate)
# The local update state on its own (QtCore and the INI library): the companion updater
# records a refused release in it.
add_library(selfupdate_state STATIC ${_su}/check/UpdateState.cpp)
target_link_libraries(selfupdate_state PUBLIC Qt6::Core tessalune_ini)
add_library(selfupdate STATIC
    ${_su}/transport/CurlTraits.cpp
    ${_su}/transport/DefaultRoute.cpp
    ${_su}/transport/LocalFileTransport.cpp
    ${_su}/transport/SftpTransport.cpp
    ${_su}/transport/Transport.cpp
    ${_su}/transport/UrlText.cpp
    ${_su}/download/DownloadFile.cpp
    ${_su}/download/TempFiles.cpp
    ${_su}/download/FileList.h
    ${_su}/engine/EngineProperties.cpp
    ${_su}/engine/HostKeyState.cpp
    ${_su}/engine/PersonInterface.cpp
    ${_su}/engine/ProgramUpdateConfig.cpp
    ${_su}/engine/TransferThread.cpp
    ${_su}/engine/TransportFactory.cpp
    ${_su}/engine/UpdateOutcome.cpp
    ${_su}/engine/UpdateSequence.cpp
    ${_su}/engine/UpdateEngine.cpp
    ${_su}/engine/UpdateEngineActions.cpp
    ${_su}/engine/UpdateEngineApply.cpp
    ${_su}/engine/UpdateEngineRestart.cpp
    ${_su}/engine/UpdateEngineConnection.cpp
    ${_su}/engine/UpdateEngineFileList.cpp
    ${_su}/engine/UpdateEngineTransfer.cpp
    ${_su}/engine/UpdateEngineVersionCheck.cpp
    ${_su}/engine/UpdateEngineSignature.cpp
    ${_su}/engine/UpdateEngineRefusal.cpp
    ${_su}/engine/UpdateEngineTransaction.cpp
    ${_su}/engine/UpdateEngine.h
)
set_target_properties(selfupdate PROPERTIES AUTOMOC ON)
find_package(Threads REQUIRED)
target_link_libraries(selfupdate
    PUBLIC selfupdate_core selfupdate_state versionrecord Qt6::Core
    PRIVATE selfupdate_sftp selfupdate_signing selfupdate_apply selfupdate_updater_payload updater_rules
            PkgConfig::NETTLE Threads::Threads
    INTERFACE "$<IF:${TESSALUNE_NETWORK_FROM_MODULE},selfupdate_network_loader,selfupdate_curl>")
# libcurl's headers only: its library comes with the transports.
target_include_directories(selfupdate PRIVATE ${CURL_INCLUDE_DIRS})
set(TESSALUNE_UPDATE_PUBLIC_KEY "" CACHE STRING
    "The publisher's Ed25519 public key(s), base64, comma-separated: the program then accepts only signed releases (docs/signed-releases.md); empty accepts unsigned ones")
set_source_files_properties(${_su}/engine/ProgramUpdateConfig.cpp PROPERTIES
    COMPILE_DEFINITIONS
    "TESSALUNE_UPDATE_URL_DEFAULT=\"${TESSALUNE_UPDATE_URL}\";TESSALUNE_UPDATE_PUBLIC_KEY_DEFAULT=\"${TESSALUNE_UPDATE_PUBLIC_KEY}\"")
