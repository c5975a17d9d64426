# Instrumented builds. Both options are off by default and then change nothing in the build.
#
# QUILL_SANITIZE: what -fsanitize= gets, e.g. "address,undefined" (the build-asan folder of
#   `make asan-test`). Undefined behaviour stops the program instead of printing and going on,
#   so a test cannot pass over it.
# QUILL_FUZZ: libFuzzer targets (fuzz/); needs clang. Every library gets coverage
#   instrumentation (fuzzer-no-link), the targets link libFuzzer's main. Combine it with
#   QUILL_SANITIZE=address,undefined to catch memory faults while fuzzing.
set(QUILL_SANITIZE "" CACHE STRING "Sanitizers for -fsanitize= (e.g. address,undefined); empty for none")
option(QUILL_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=${QUILL_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILL_SANITIZE})
  if(QUILL_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # GCC's flow analysis sees through the sanitizers' instrumentation badly and reports
  # "may be used uninitialized" in std::regex and std::function, which -Werror would turn into
  # a failed build; the uninstrumented build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(QUILL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILL_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
