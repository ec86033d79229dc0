# libcurl's transports and the archive extractors, two ways. Programs link them directly
# (selfupdate_curl here, selfupdate_archives in apply/apply.cmake). A program whose target has
# the property TESSALUNE_NETWORK_MODULE set links selfupdate_network_loader instead, which
# opens the module tessalune_network (beside the executables) on the first transfer or
# extraction: its start then loads none of libcurl's tree, libzip or libmspack.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(MSPACK REQUIRED IMPORTED_TARGET GLOBAL libmspack)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
# Read on the program being linked, through the libraries' link interfaces.
set(TESSALUNE_NETWORK_FROM_MODULE "$<BOOL:$<TARGET_PROPERTY:TESSALUNE_NETWORK_MODULE>>")

set(_net ${CMAKE_SOURCE_DIR}/src/selfupdate)
set(_curl_sources
    ${_net}/transport/CurlConnection.cpp
    ${_net}/transport/CurlTransports.cpp
    ${_net}/transport/FtpTransport.cpp
    ${_net}/transport/HttpTransport.cpp)

add_library(selfupdate_curl STATIC ${_curl_sources})
target_link_libraries(selfupdate_curl PUBLIC selfupdate Qt6::Core PRIVATE PkgConfig::CURL)

add_library(selfupdate_network_loader STATIC ${_net}/transport/NetworkModuleLoader.cpp)
target_link_libraries(selfupdate_network_loader PUBLIC selfupdate_apply Qt6::Core
                      PRIVATE ${CMAKE_DL_LIBS})

# The module carries its own copy of the little file code the extractors use; every replace
# it makes still asks the program's guard (NetworkModule.cpp).
add_library(tessalune_network MODULE
    ${_curl_sources}
    ${_net}/transport/CurlTraits.cpp
    ${_net}/transport/NetworkModule.cpp
    ${_net}/transport/Transport.cpp
    ${_net}/transport/UrlText.cpp
    ${_net}/apply/Cabinet.cpp
    ${_net}/apply/ContainedPath.cpp
    ${_net}/apply/LzFile.cpp
    ${_net}/apply/StagedFile.cpp
    ${_net}/apply/ZipArchive.cpp
    ${CMAKE_SOURCE_DIR}/src/placing/CopyFile.cpp
    ${CMAKE_SOURCE_DIR}/src/placing/ExclusiveFile.cpp
    ${CMAKE_SOURCE_DIR}/src/placing/PlatformPosix.cpp
    ${CMAKE_SOURCE_DIR}/src/placing/ReplacingFile.cpp)
set_target_properties(tessalune_network PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/bin CXX_VISIBILITY_PRESET hidden
                      VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(tessalune_network PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tessalune_network PRIVATE Qt6::Core PkgConfig::CURL PkgConfig::MSPACK
                      PkgConfig::LIBZIP)
