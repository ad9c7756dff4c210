# Sanitized builds. KALDER_SANITIZE instruments everything the build makes
# (the libraries, the C++ tests and the extension) with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour stops the program instead of
# printing a note, so a test that reaches it fails. KALDER_FUZZ builds the
# libFuzzer targets of fuzz/ (clang only) with the same sanitizers.

if(KALDER_SANITIZE OR KALDER_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KALDER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KALDER_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-16")
  endif()
  # The libraries carry the fuzzer's coverage hooks; only the targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)

  # clang releases before 19 announce C++20 concepts at an older level than
  # libstdc++'s <expected> asks for, though they compile it since clang 16:
  # announce the level the header checks for.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -std=c++2b)
  check_cxx_source_compiles("#include <expected>\nint main() { std::expected<int, int> e{1}; return *e - 1; }"
                            KALDER_HAS_EXPECTED)
  if(NOT KALDER_HAS_EXPECTED)
    add_compile_options(-D__cpp_concepts=202002L -Wno-builtin-macro-redefined -Wno-macro-redefined)
  endif()
endif()
