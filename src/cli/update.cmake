# tessalune-update: the update engine's version check and a single fetch on the command line.
# It links the engine without its windows (no Qt Widgets nor Gui).
add_executable(tessalune-update
    update/main.cpp
    update/Keygen.cpp
    update/PublicKeyOption.cpp
    update/UpdateCommandLine.cpp
    update/TextPerson.cpp
    update/UpdateRunner.cpp
)

target_link_libraries(tessalune-update PRIVATE selfupdate selfupdate_signing Qt6::Core)
tessalune_add_version_record(tessalune-update)
