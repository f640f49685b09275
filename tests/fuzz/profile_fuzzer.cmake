# The profile fuzzer: the desk host's flight-profile parser and sampler, built
# from their sources in the fuzz preset (which builds no tools), with its
# committed corpus replayed and a short fixed run from it.
add_executable(profile_fuzzer
  ${PROJECT_SOURCE_DIR}/tests/fuzz/profile_fuzzer.cpp
  ${PROJECT_SOURCE_DIR}/tools/gaugehost/decimal_number.cpp
  ${PROJECT_SOURCE_DIR}/tools/gaugehost/file_io.cpp
  ${PROJECT_SOURCE_DIR}/tools/gaugehost/flight_profile.cpp
  ${PROJECT_SOURCE_DIR}/tools/common/message_text.cpp
  ${PROJECT_SOURCE_DIR}/tools/common/output_paths.cpp)
target_include_directories(profile_fuzzer PRIVATE
  ${PROJECT_SOURCE_DIR}/tools/gaugehost ${PROJECT_SOURCE_DIR}/tools/common ${PROJECT_SOURCE_DIR}/src)
target_compile_options(profile_fuzzer PRIVATE -Wall -Wextra -ffp-contract=off)
target_link_options(profile_fuzzer PRIVATE -fsanitize=fuzzer)
set_target_properties(profile_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

set(OXR_PROFILE_CORPUS "${PROJECT_SOURCE_DIR}/tests/fuzz/profile_corpus")
set(OXR_PROFILE_FUZZ_SCRATCH "${CMAKE_BINARY_DIR}/profile-fuzz-scratch")
add_test(NAME profile_fuzz_corpus_replay
  COMMAND sh -c "exec \"$0\" -runs=0 \"$1\"" $<TARGET_FILE:profile_fuzzer> ${OXR_PROFILE_CORPUS})
add_test(NAME profile_fuzz_short_run
  COMMAND sh -c "rm -rf \"$2\" && mkdir -p \"$2/new\" \"$2/found\" && exec \"$0\" -seed=1 -runs=20000 -max_len=2048 -artifact_prefix=\"$2/found/\" \"$2/new\" \"$1\""
          $<TARGET_FILE:profile_fuzzer> ${OXR_PROFILE_CORPUS} ${OXR_PROFILE_FUZZ_SCRATCH})
