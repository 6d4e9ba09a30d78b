# Carries every file of a folder inside the program as a byte table, so that the
# program needs nothing beside itself at run time. The generated source defines
# `const std::vector<pav::EmbeddedFile>& FUNCTION()` in NAMESPACE (see
# src/platform/embedded_file.h).
function(pavorel_embed_files folder output namespace function)
  file(GLOB_RECURSE embedded CONFIGURE_DEPENDS ${folder}/*)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            -DFUNCTION=${function} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    DEPENDS ${embedded} ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    COMMENT "Embedding ${folder}")
endfunction()
