# tessalune-update: the update engine's version check and a single fetch on the command line.
# It links the engine without its windows (no Qt Widgets nor Gui).
add_executable(tessalune-update
    update/main.cpp
    update/UpdateCommandLine.cpp
    update/TextPerson.cpp
    update/UpdateRunner.cpp
)

target_link_libraries(tessalune-update PRIVATE selfupdate Qt6::Core)
