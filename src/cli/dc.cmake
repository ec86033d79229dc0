# tessalune-dc: batch check-digit calculation and verification on the command line.
add_executable(tessalune-dc
    dc/main.cpp
    dc/Verdicts.cpp
    dc/CheckFile.cpp
    dc/CheckFileOptions.cpp
    dc/BatchIO.cpp
    dc/HelpText.cpp
)
target_link_libraries(tessalune-dc PRIVATE checkdigit tessalune_lists)
tessalune_add_version_record(tessalune-dc)
