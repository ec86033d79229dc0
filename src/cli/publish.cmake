# The publisher's side of tessalune-update ("publish"): a library of its own, linked by the
# tool, so the command's logic stays apart from the engine's commands.
add_library(tessalune_publish STATIC update/Publish.cpp)
target_link_libraries(tessalune_publish
    PUBLIC Qt6::Core
    PRIVATE selfupdate_apply selfupdate_core selfupdate_signing tessalune_placing versionrecord)
if(TARGET tessalune-update)
    target_link_libraries(tessalune-update PRIVATE tessalune_publish)
endif()
