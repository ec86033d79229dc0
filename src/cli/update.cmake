# tessalune-update: the update engine's version check and a single fetch on the command line.
add_executable(tessalune-update
    update/main.cpp
    update/UpdateCommandLine.cpp
    update/UpdateRunner.cpp
)
target_include_directories(tessalune-update PRIVATE ${CMAKE_CURRENT_LIST_DIR}/update)
target_link_libraries(tessalune-update PRIVATE webupdate Qt6::Core)
