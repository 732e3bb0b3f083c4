# brivant_embed(OUTPUT <file.cpp> NAMESPACE <ns> SYMBOL <name> [BROTLI] FILES <file>...)
# Generates a C++ file defining `std::span<const std::uint8_t> <ns>::<name>() noexcept` over the files'
# bytes, concatenated in order (Brotli-compressed as one stream with BROTLI). Rebuilt when a file changes.
function(brivant_embed)
  cmake_parse_arguments(ARG "BROTLI" "OUTPUT;NAMESPACE;SYMBOL" "FILES" ${ARGN})
  set(flags)
  if(ARG_BROTLI)
    set(flags --brotli)
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND brivant-embed --out ${ARG_OUTPUT} --namespace ${ARG_NAMESPACE} --symbol ${ARG_SYMBOL} ${flags}
            ${ARG_FILES}
    DEPENDS brivant-embed ${ARG_FILES}
    COMMENT "Embedding ${ARG_SYMBOL}"
    VERBATIM)
  # Bytes and no header to share with other files (and each file names its array alike): compiled on its own in a
  # unity build.
  set_source_files_properties(${ARG_OUTPUT} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
