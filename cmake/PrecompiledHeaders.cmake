# The test programs parse GoogleTest, GoogleMock and nlohmann/json in nearly every source; precompiled once per
# program, those headers are read instead of compiled again for each test file.
#
# On by default with clang only, where it takes about a third off compiling the tests. GCC's precompiled headers are
# five times the size and save little (a seventh at -O2, a sixteenth in the sanitized Debug build); worse, GCC 12 then
# reports -Warray-bounds inside libstdc++'s std::string copies, which it keeps quiet about when it reads the same
# headers as text, so an optimized GCC build with warnings as errors fails.
#
# Only third-party and standard headers go in, so a test that forgets an include of ours still fails to build; the GCC
# builds, compiling each source on its own, show one that leans on the precompiled <string> or <vector>.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(spook_pch_default ON)
else()
  set(spook_pch_default OFF)
endif()
option(SPOOK_PCH "Precompile the headers the test programs share" ${spook_pch_default})

function(spook_test_pch target)
  if(SPOOK_PCH)
    target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <string>
                              <vector>)
  endif()
endfunction()
