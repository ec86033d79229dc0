# selfupdate_sftp: the SFTP transport. libssh2 is opened with dlopen on first use, so only its
# headers are needed to build and the program runs without the library.
set(_sftp ${CMAKE_CURRENT_LIST_DIR})
add_library(selfupdate_sftp STATIC
    ${_sftp}/HostKeyStore.cpp
    ${_sftp}/Libssh2Library.cpp
    ${_sftp}/SftpPaths.cpp
    ${_sftp}/SftpSession.cpp
    ${_sftp}/SftpSocket.cpp
)
target_link_libraries(selfupdate_sftp PUBLIC selfupdate_core Qt6::Core PRIVATE ${CMAKE_DL_LIBS})
