# The fuzzing build (QUIMBELORN_FUZZ): one libFuzzer binary holding every target, a link
# fuzz_<target> to it per target, and the seed corpora, made by the build in seeds/.
set(FUZZ_TARGET_NAMES png jpeg gif bmp tga tiff jp2 definition csv_fields translations settings attributes
    component_list ini_file registry_text)

add_library(fuzz_inputs OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_inputs.cpp)
target_link_libraries(fuzz_inputs PUBLIC quimbelorn_objects)

add_executable(quimbelorn_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_main.cpp $<TARGET_OBJECTS:quimbelorn_objects>
  $<TARGET_OBJECTS:fuzz_inputs>)
target_link_libraries(quimbelorn_fuzz PRIVATE quimbelorn_objects)
target_compile_definitions(quimbelorn_fuzz PRIVATE QUIMBELORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(quimbelorn_fuzz PRIVATE -fsanitize=fuzzer)
foreach(name ${FUZZ_TARGET_NAMES})
  add_custom_command(TARGET quimbelorn_fuzz POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink quimbelorn_fuzz ${CMAKE_BINARY_DIR}/fuzz_${name})
endforeach()

add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_seeds.cpp $<TARGET_OBJECTS:quimbelorn_objects>
  $<TARGET_OBJECTS:fuzz_inputs>)
target_link_libraries(fuzz_seeds PRIVATE quimbelorn_objects)
file(GLOB_RECURSE FUZZ_SEED_FIXTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/dcl/*
  ${CMAKE_SOURCE_DIR}/tests/fixtures/language/* ${CMAKE_SOURCE_DIR}/tests/fixtures/settings/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/seeds/made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/seeds
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:fuzz_seeds> ${CMAKE_BINARY_DIR}/seeds
          ${CMAKE_SOURCE_DIR}/tests/fixtures
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/seeds/made
  DEPENDS fuzz_seeds ${FUZZ_SEED_FIXTURES}
  COMMENT "Making the fuzz seed corpora")
add_custom_target(fuzz_seed_corpora ALL DEPENDS ${CMAKE_BINARY_DIR}/seeds/made)
